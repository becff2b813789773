#pragma once
// The meeting window's view while the user broadcasts a live: creates it, joins it as soon as the
// kit reports it created, shows the own video and sends the live invitation ("LiveMeetReq") to the
// chosen invitees, keeping it as a record of the user's own. Exiting posts "ExitVideoBroadcastLive".

#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/Meeting/window/XJ_CreateMeetingViewDelegate.h"
#include "ZULPro/view/Meeting/window/XJ_LiveMeetingView.h"

class XJUser;

class XJ_CreateMeetingView : public XJ_LiveMeetingView {
    OSKIT_CLASS(XJ_CreateMeetingView, XJ_LiveMeetingView)

public:
    using UserList = std::vector<std::shared_ptr<XJUser>>;
    static const std::string& ExitVideoBroadcastLive();

    // Creates the view over the main screen, initialises the kit with the create command and creates.
    static std::shared_ptr<XJ_CreateMeetingView> initWithJsonCmd_andUsers_andSubject(const std::string& jsonCmd,
                                                                                     const UserList& users,
                                                                                     const std::string& subject);
    XJ_CreateMeetingView(const std::string& jsonCmd, UserList users, std::string subject);

    std::shared_ptr<XJ_CreateMeetingViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<XJ_CreateMeetingViewDelegate> delegate) { _delegate = std::move(delegate); }
    const std::shared_ptr<oskit::ui::UILabel>& meetingIDLabel() const { return _meetingIDLabel; }
    const UserList& selectedUsers() const { return selectedUsers_; }

    void exitMeeting() override;
    void windowOprate(oskit::ui::UIButton& button) override;
    void closeLocalVideoClicked(oskit::ui::UIButton& button) override;
    void setNewBlackBoard(oskit::ui::UIButton& button);
    // Sends the live invitation with the body "<meeting id>;<password>" and stores it.
    void onCreateMeeting(const std::string& body);

    // TBUIConfDelegate
    bool TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t aCode, const std::string& aMsg,
                                                                              const std::string& aJoinCmd) override;
    bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string& aMsg,
                                                                            bool aReJoin) override;
    bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string& aMsg,
                                                                          bool aReJoin) override;

protected:
    bool removesAntToolbarWithArea() const override { return false; }

private:
    void createdMeeting();
    void addMenuView();

    UserList selectedUsers_;
    std::string _subject;
    // Weak: the window may go before the view does.
    std::weak_ptr<XJ_CreateMeetingViewDelegate> _delegate;
    std::shared_ptr<oskit::ui::UILabel> _meetingIDLabel;
};
