/*
 * Plays a voice favourite through the shared MultimediaManager and shows its state on one bubble
 * button. A tap reaches play, which starts or stops the player, with the cell as the player's
 * delegate for start, stop and failure reports. A reported start is broadcast as PLAY_START, and
 * other rows that hear it end their animation. The button's animation is the only record of
 * playing, so each path that ends playback has to go through stopAnimation.
 */
#include "ZULPro/view/Collection/CollectSoundCell.h"

#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJMessage.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

const std::string& CollectSoundCell::PLAY_START()
{
    static const std::string name = oskit::board::FrameworkName::notify("CollectSoundCell", "PLAY_START");
    return name;
}

// Observers are registered under this raw pointer, so they are removed before the object goes
// away.
CollectSoundCell::~CollectSoundCell() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

void CollectSoundCell::makeButton()
{
    button_ = std::make_shared<UIButton>(CGRectMake(10, 95, 107, 42));
    if (const auto bubble = UIImage::imageNamed("paopao_collect")) {
        button_->setBackgroundImage_forState(bubble->resizableImageWithCapInsets_resizingMode({25, 35, 25, 25}, UIImageResizingMode::stretch),
                                             UIControlStateNormal);
    }
    button_->setImage_forState(UIImage::imageNamed("sound_in3"), UIControlStateNormal);
    button_->setTitleColor_forState(UIColor::grayColor(), UIControlStateNormal);
    button_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    std::weak_ptr<CollectSoundCell> weak = std::static_pointer_cast<CollectSoundCell>(shared_from_this());
    button_->addTarget_action_forControlEvents(
        [weak](UIControl&) {
            if (auto cell = weak.lock()) cell->play();
        },
        UIControlEventTouchUpInside);
    contentView()->addSubview(button_);
    auto& center = oskit::NotificationCenter::defaultCenter();
    // Removing first keeps the registrations single; a doubled observer would handle each
    // notification twice.
    center.removeObserver(this);
    center.addObserver(this, PLAY_START(), nullptr, [weak](const oskit::Notification& note) {
        if (auto cell = weak.lock()) cell->handleNotification_CollectSoundCell_PLAY_START(note);
    });
    for (const char* stop : {UIApplication::UIApplicationDidEnterBackgroundNotification, "VoiceMessageStopPlay"}) {
        center.addObserver(this, std::string(stop), nullptr, [weak](const oskit::Notification&) {
            if (auto cell = weak.lock()) cell->appEnterBackground();
        });
    }
}

void CollectSoundCell::setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame)
{
    // The favourite on show is taken before the base class receives the new record, because
    // afterwards it could no longer be compared. Setting the same favourite again leaves a running
    // animation alone.
    const auto shown = this->cellFrame() ? this->cellFrame()->collect() : nullptr;
    BaseCollectCell::setCellFrame(std::move(cellFrame));
    if (!button_) makeButton();
    if (!this->cellFrame()) return;
    // A reused row shows its new favourite: not the clip still playing for the one before, and
    // no duration of that one when the new clip has no stored item.
    if (this->cellFrame()->collect() != shown) stopAnimation();
    button_->setTitle_forState("0\"", UIControlStateNormal);
    for (const auto& item : this->cellFrame()->fileArray()) {
        // Adding 0.5 before the cast rounds to the nearest second: 3.4 becomes 3 and 3.5 becomes
        // 4.
        const auto seconds = static_cast<long>(MultimediaManager::durationOfFilePath(item->getRealPath().value_or("")) + 0.5);
        button_->setTitle_forState(std::to_string(seconds) + "\"", UIControlStateNormal);
    }
    // The button spans 95 to 137, which puts the source line at 142.
    showModeWithSourceAt(button_->frame().maxY() + 5, screenWidth() - 20);
}

bool CollectSoundCell::isPlaying() const { return button_ && button_->imageView()->isAnimating(); }

void CollectSoundCell::play()
{
    if (isPlaying()) {
        MultimediaManager::sharedManager()->playSoundStop();
        stopAnimation();
        return;
    }
    if (!cellFrame()) return;
    for (const auto& item : cellFrame()->fileArray()) {
        const auto path = item->getRealPath();
        // An item whose file is not stored yet is passed over, so a tap then starts neither sound
        // nor animation.
        if (!path || !oskit::FileManager::exists(*path)) continue;
        auto manager = MultimediaManager::sharedManager();
        // The delegate is set before playback begins, so that the start report already reaches
        // this cell.
        manager->setPlayerDelegate(std::dynamic_pointer_cast<PlayerDelegate>(shared_from_this()));
        manager->playRecordUrl(*path);
        startAnimation();
    }
}

void CollectSoundCell::startAnimation()
{
    auto picture = button_->imageView();
    picture->setAnimationImages(
        {UIImage::imageNamed("sound_in1.png"), UIImage::imageNamed("sound_in2.png"), UIImage::imageNamed("sound_in3.png")});
    picture->setAnimationDuration(1);
    // Zero repeats means without end in UIKit, so the animation runs until stopAnimation is
    // called.
    picture->setAnimationRepeatCount(0);
    picture->startAnimating();
}

void CollectSoundCell::stopAnimation()
{
    if (!button_) return;
    button_->imageView()->stopAnimating();
    // The frames are dropped and the still picture is set again, so the button returns to its
    // resting look.
    button_->imageView()->setAnimationImages({});
    button_->setImage_forState(UIImage::imageNamed("sound_in3"), UIControlStateNormal);
}

void CollectSoundCell::recorderDidStartPlay(const std::shared_ptr<Message>& message)
{
    // This cell observes the name too, and its handler ends the animation when the message is not
    // its own favourite's. Posting first and animating after leaves the row that reported the
    // start animated.
    oskit::NotificationCenter::defaultCenter().post(PLAY_START(), message);
    startAnimation();
}

void CollectSoundCell::recorderDidStopPlay(const std::shared_ptr<Message>&) { stopAnimation(); }

void CollectSoundCell::recorderDidFailPlay(const std::shared_ptr<Message>&) { stopAnimation(); }

void CollectSoundCell::handleNotification_CollectSoundCell_PLAY_START(const oskit::Notification& notification)
{
    const auto* started = std::any_cast<std::shared_ptr<Message>>(&notification.object);
    const auto& collect = cellFrame() ? cellFrame()->collect() : nullptr;
    // The row keeps its animation only if the started message has the id of its favourite. A
    // missing message, an object of another type or a row without a favourite counts as not its
    // own. Only the animation ends here, since the shared player is now busy with the newly
    // started clip.
    const bool mine = started && *started && (*started)->msg() && collect && (*started)->msg()->id() == collect->ID();
    if (!mine) stopAnimation();
}

void CollectSoundCell::appEnterBackground()
{
    // The player is shared by all rows, so only a row that is playing may stop it.
    if (!isPlaying()) return;
    MultimediaManager::sharedManager()->playSoundStop();
    stopAnimation();
}
