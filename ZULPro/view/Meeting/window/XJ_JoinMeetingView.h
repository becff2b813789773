#pragma once
// The meeting window's view while the user watches a live: joins it with the glue's join command
// and the own microphone muted, shows the live's subject in the navigation strip and an exit
// button in the menu strip.

#include <memory>
#include <string>

#include "ZULPro/view/Meeting/MeetingModel.h"
#include "ZULPro/view/Meeting/window/XJ_JoinMeetingViewDelegate.h"
#include "ZULPro/view/Meeting/window/XJ_LiveMeetingView.h"

class XJ_JoinMeetingView : public XJ_LiveMeetingView {
    OSKIT_CLASS(XJ_JoinMeetingView, XJ_LiveMeetingView)

public:
    // Creates the view over the main screen, initialises the kit with the command and joins.
    static std::shared_ptr<XJ_JoinMeetingView> initWithJsonCmd(const std::string& jsonCmd);
    explicit XJ_JoinMeetingView(const std::string& jsonCmd);

    const std::shared_ptr<MeetingModel>& model() const { return _model; }
    void setModel(std::shared_ptr<MeetingModel> model) { _model = std::move(model); }
    std::shared_ptr<XJ_JoinMeetingViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<XJ_JoinMeetingViewDelegate> delegate) { _delegate = std::move(delegate); }
    const std::shared_ptr<oskit::ui::UILabel>& versionLabel() const { return _versionLabel; }

    void exitMeeting() override;
    void windowOprate(oskit::ui::UIButton& button) override;
    void closeLocalVideoClicked(oskit::ui::UIButton& button) override;

    // TBUIConfDelegate
    bool TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t aCode, const std::string& aMsg,
                                                                              const std::string& aJoinCmd) override;
    bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string& aMsg,
                                                                            bool aReJoin) override;
    bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string& aMsg,
                                                                          bool aReJoin) override;
    bool TbConfNotification_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) override { return true; }
    bool TbConfNotification_OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) override { return true; }
    bool TbConfNotification_OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser) override;

protected:
    bool removesAntToolbarWithArea() const override { return true; }

private:
    void joinMeeting();
    void addMenuView();

    std::shared_ptr<oskit::ui::UILabel> _versionLabel;
    std::shared_ptr<MeetingModel> _model;
    std::weak_ptr<XJ_JoinMeetingViewDelegate> _delegate;
    std::shared_ptr<oskit::ui::UILabel> _meetingIDLabel;
};
