#pragma once
// The row of a voice-clip favourite: a bubble button with the clip's seconds that plays the clip
// and stops it again. A playing row stops when another favourite starts, when the app goes to the
// background, or on "VoiceMessageStopPlay".
#include <memory>
#include <string>

#include "ZULPro/view/Collection/BaseCollectCell.h"
#include "ZULPro/view/message/voice/PlayerDelegate.h"
#include "oskit/foundation/Notification.h"
#include "oskit/ui/UIButton.h"

class CollectSoundCell : public BaseCollectCell, public PlayerDelegate {
    OSKIT_CLASS(CollectSoundCell, BaseCollectCell)

public:
    using BaseCollectCell::BaseCollectCell;
    ~CollectSoundCell() override;

    // "notify.CollectSoundCell.PLAY_START"; object: what the player reported with the start.
    static const std::string& PLAY_START();

    void setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame) override;
    void play();
    bool isPlaying() const;
    const std::shared_ptr<oskit::ui::UIButton>& button() const { return button_; }

    void recorderDidStartPlay(const std::shared_ptr<Message>& message) override;
    void recorderDidStopPlay(const std::shared_ptr<Message>& message) override;
    void recorderDidFailPlay(const std::shared_ptr<Message>& message) override;
    void handleNotification_CollectSoundCell_PLAY_START(const oskit::Notification& notification);
    void appEnterBackground();

private:
    void makeButton();
    void startAnimation();
    void stopAnimation();

    std::shared_ptr<oskit::ui::UIButton> button_;
};
