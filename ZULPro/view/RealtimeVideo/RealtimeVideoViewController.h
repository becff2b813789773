#pragma once
// The one-to-one call screen, presented modally. What stands of it so far: it keeps what it was
// opened with (audio or video, the peer, who placed the call, the received request) and shows
// the peer's name; ringing, answering and recording the call are not built yet.

#include <memory>

#include "oskit/ui/UIViewController.h"

class XJAVCmd;
class XJUser;

class RealtimeVideoViewController : public oskit::ui::UIViewController {
    OSKIT_CLASS(RealtimeVideoViewController, oskit::ui::UIViewController)

public:
    static constexpr int MODE_AUDIO = 0;
    static constexpr int MODE_VIDEO = 1;

    RealtimeVideoViewController(int mode, std::shared_ptr<XJUser> user, bool isCreate);
    static std::shared_ptr<RealtimeVideoViewController> initWithMode_andUser_isCreate(int mode,
                                                                                      std::shared_ptr<XJUser> user,
                                                                                      bool isCreate);

    void setAvCmd(std::shared_ptr<XJAVCmd> cmd) { avCmd_ = std::move(cmd); }
    const std::shared_ptr<XJAVCmd>& avCmd() const { return avCmd_; }
    int mode() const { return mode_; }
    const std::shared_ptr<XJUser>& user() const { return user_; }
    bool isCreate() const { return isCreate_; }

    void viewDidLoad() override;

private:
    int mode_;
    std::shared_ptr<XJUser> user_;
    bool isCreate_;
    std::shared_ptr<XJAVCmd> avCmd_;
};
