#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfRoleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoDelegate.h"
#include "ZULPro/app/MeteredFileAudioDevice.h"

class AnnotateBarMgr;
class ConfShareContext;
struct TBUserInfo;
namespace oskit::ui {
class UIImage;
class UIView;
class UIViewController;
class UIWindow;
}

// One signed-in account's side of a meeting, driven through the conference SDK's kits on the main
// run loop: the conference kit creates, joins and leaves, the roster kit's view gives the host's
// controls, the toolbar's hand button raises a hand, the audio kit speaks and hears through a
// metered file device, the video kit sends the camera and plays the others' videos.
class MeetingAttendance : public TBUIConfDelegate, public TBUIConfRoleDelegate, public TBUIVideoDelegate {
public:
    using Bound = std::chrono::milliseconds;

    MeetingAttendance(std::string account, std::string displayName);
    ~MeetingAttendance() override;
    MeetingAttendance(const MeetingAttendance&) = delete;
    MeetingAttendance& operator=(const MeetingAttendance&) = delete;

    // Readies the conference kit for the company's site named at sign-in, with a host in the
    // meetings; false when the company names none.
    bool ready();
    // The same for the site given, with its key and password.
    bool ready(const std::string& site, const std::string& siteKey, const std::string& sitePassword);
    // The microphone says the sound file; what is heard is written to the output file and measured.
    void useVoice(const std::string& inputWav, const std::string& outputWav);
    MeteredFileAudioDevice* voice() const { return voice_.get(); }

    // The meeting number the site gave, when it created the meeting within the bound.
    std::optional<std::string> create(const std::string& topic, const std::string& password, Bound bound);
    // True once the meeting is joined, within the bound.
    bool join(const std::string& meetingId, const std::string& password, Bound bound);
    uint16_t selfUid() const { return selfUid_; }
    // The meeting's screen, shown once joined: the own camera's pane and the others' panes along the
    // top, the shared board below.
    const std::shared_ptr<oskit::ui::UIWindow>& window() const { return window_; }

    // The roster now, and one entry of it by its account name (none when absent).
    std::vector<std::shared_ptr<TBUserInfo>> roster() const;
    std::shared_ptr<TBUserInfo> rosterEntry(const std::string& displayName) const;
    // Runs the main loop until the condition holds; false when the bound passed first.
    static bool await(const std::function<bool()>& done, Bound bound);

    // The host's controls: everybody's right to speak, one participant's, one participant's right
    // to send video.
    bool toggleEveryonesSpeech();
    bool toggleSpeech(uint16_t uid);
    bool toggleVideo(uint16_t uid);
    // Asks to speak: the microphone sends once the conference enables it.
    bool openMicrophone();
    // The hand button of the toolbar.
    bool raiseHand();
    // Asks to send the own camera. Each other participant's video is played as it opens.
    bool sendCamera();
    // Pictures drawn of the participant's video so far.
    int framesDrawnOf(uint16_t uid);

    // Shares the picture as the menu's album road does: the picker shown over this side's screen,
    // the picture picked; true once the meeting shows it as the shared page.
    bool sharePicture(const std::shared_ptr<oskit::ui::UIImage>& picture, Bound bound);
    // Draws a stroke across the shared page with the annotation toolbar's brush.
    bool drawStroke();
    // The shared picture as this side holds it, shown on its board: the size of the page's picture
    // file and the strokes on it; none before a picture is shared.
    struct SharedPicture {
        std::uint64_t bytes = 0;
        std::uint32_t strokes = 0;
    };
    std::optional<SharedPicture> sharedPicture();

    // Leaves, or ends the meeting for everybody; true once the kit reported the departure.
    bool leave(bool endForEverybody, Bound bound);
    bool hasLeft() const { return leftCode_.has_value(); }
    std::optional<int64_t> leftCode() const { return leftCode_; }

    bool TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t code, const std::string&,
                                                                               const std::string& joinCommand) override;
    bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t code, const std::string&,
                                                                             bool rejoin) override;
    bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t code, const std::string&,
                                                                           bool rejoin) override;
    bool TbConfRole_OnRecvSelf(uint16_t uid) override;
    void TBUIVideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& user, int64_t channel) override;

private:
    struct Watched;

    void setDelegates();
    std::string command(const std::string& meetingId, const std::string& password) const;
    // The roster kit's view, in a parent of this side's; the host's controls are its.
    class ConfUserListTableView* rosterView();

    std::string account_;
    std::string displayName_;
    std::shared_ptr<MeteredFileAudioDevice> voice_;
    std::optional<std::pair<int64_t, std::string>> created_;
    void watch(uint16_t uid, int64_t channel);
    void showScreen();
    // A pane of the screen's top row, the next free one.
    std::shared_ptr<oskit::ui::UIView> newPane();

    std::optional<int64_t> joinedCode_;
    std::optional<int64_t> leftCode_;
    uint16_t selfUid_ = 0;
    std::shared_ptr<oskit::ui::UIView> rosterParent_;
    std::shared_ptr<oskit::ui::UIView> localParent_;
    // The screen the shared board is shown in, and the picture sharing on it.
    std::shared_ptr<oskit::ui::UIWindow> window_;
    std::shared_ptr<oskit::ui::UIViewController> screen_;
    std::shared_ptr<oskit::ui::UIView> board_;
    std::shared_ptr<ConfShareContext> share_;
    std::shared_ptr<AnnotateBarMgr> annotateBar_;
    int32_t shownDocument_ = 0;
    bool watching_ = false;
    std::vector<std::unique_ptr<Watched>> watched_;
};
