#pragma once
// The row of a voice message: a button filling the bubble with a wave icon and the clip's length
// in seconds. A tap plays the clip through the shared voice player, or stops it while this row
// plays; the wave animates while it plays. One clip plays at a time: a row whose clip starts says
// so with PLAY_START, and every other voice row stops its animation. Main thread only.

#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/voice/PlayerDelegate.h"
#include "oskit/foundation/Notification.h"

class SoundChatCell_iPhone : public BaseMessageCell_iPhone, public PlayerDelegate {
    OSKIT_CLASS(SoundChatCell_iPhone, BaseMessageCell_iPhone)

public:
    // "notify.SoundChatCell_iPhone.PLAY_START", object: the chat message that started.
    static const std::string& PLAY_START();

    SoundChatCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);
    ~SoundChatCell_iPhone() override;

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    void play();

    void recorderDidStartPlay(const std::shared_ptr<Message>& message) override;
    void recorderDidStopPlay(const std::shared_ptr<Message>& message) override;
    void recorderDidFailPlay(const std::shared_ptr<Message>& message) override;

    void startAnimation();
    void stopAnimation();
    void handleNotification_SoundChatCell_iPhone_PLAY_START(const oskit::Notification& notification);
    void appEnterBackground();
    void registNotification();
    void unRegistNotification();

    bool canPerformAction(const std::string& action) const override;

    const std::shared_ptr<oskit::ui::UIButton>& button() const { return button_; }

private:
    bool isOutgoing() const;

    std::shared_ptr<oskit::ui::UIButton> button_;
};
