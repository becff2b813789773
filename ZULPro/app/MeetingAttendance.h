#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/app/MeteredFileAudioDevice.h"

struct TBUserInfo;
namespace oskit::ui {
class UIView;
class UIImage;
}

// One signed-in account's side of a meeting held on the app's conference screen: the conference
// kit readied for the company's site with this side's voice device, what the meeting's roster says,
// the pictures of each other's video the screen's remote pane drew, the shared picture as this
// side's board holds it, and the speech heard through the metered file device.
class MeetingAttendance {
public:
    using Bound = std::chrono::milliseconds;

    explicit MeetingAttendance(std::string displayName);
    ~MeetingAttendance();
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

    // True once the screen the app showed is in its meeting and the roster names this side, within
    // the bound.
    bool awaitJoined(Bound bound);
    uint16_t selfUid() const { return selfUid_; }
    // True once the meeting this side was in has been left or ended.
    bool hasLeft() const;

    // The roster now, and one entry of it by its display name (none when absent).
    std::vector<std::shared_ptr<TBUserInfo>> roster() const;
    std::shared_ptr<TBUserInfo> rosterEntry(const std::string& displayName) const;
    // Runs the main loop until the condition holds; false when the bound passed first.
    static bool await(const std::function<bool()>& done, Bound bound);

    // Pictures of the participant's video drawn in the screen's remote pane so far.
    int framesDrawnOf(uint16_t uid);

    // The shared picture as this side holds it, shown on its board: the size of the page's picture
    // file and the strokes on it; none before a picture is shared.
    struct SharedPicture {
        std::uint64_t bytes = 0;
        std::uint32_t strokes = 0;
    };
    std::optional<SharedPicture> sharedPicture();

private:
    struct Watched {
        std::shared_ptr<oskit::ui::UIImage> lastPicture;
        int pictures = 0;
    };

    std::string displayName_;
    std::shared_ptr<MeteredFileAudioDevice> voice_;
    bool joined_ = false;
    uint16_t selfUid_ = 0;
    int32_t shownDocument_ = 0;
    std::map<uint16_t, Watched> watched_;
};
