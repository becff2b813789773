/*
 * Plays a voice clip from its row and keeps the row's wave in step with the one shared player. A
 * tap gives the player this cell as delegate, the message as custom object and then the file; the
 * player's callbacks start or stop the wave. A start is also posted as PLAY_START, and each voice
 * cell compares record ids and stops its wave if the clip is not its own. The same comparison runs
 * on binding, because a reused cell may still be animating for its former row.
 */
#include "ZULPro/view/message/chat/cells/SoundChatCell_iPhone.h"

#include <cmath>
#include <vector>

#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJMessage.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIApplication.h"

using namespace oskit::ui;

namespace {

// Length of one pass through the three wave pictures, about a third of a second each.
constexpr double kAnimationSeconds = 1.0;

// The item's local file, when it is there.
std::optional<std::string> localFileOf(const XJAttach& item)
{
    auto path = item.getRealPath();
    if (!path || !oskit::FileManager::exists(*path)) return std::nullopt;
    return path;
}

// The id of a chat message's record, if any.
std::optional<std::string> recordID(const std::shared_ptr<Message>& message)
{
    // Empty for a null message, for one without a record and for a record without an id.
    return message && message->msg() ? message->msg()->id() : std::nullopt;
}

// "<whole seconds, rounded half up>\"": a missing file gives 0.
std::string lengthText(const XJAttach& item)
{
    // Adding a half before cutting off the fraction rounds: 2.4 becomes 2.9 and gives 2, while 2.5
    // becomes 3.0 and gives 3.
    const auto seconds = static_cast<long>(std::trunc(MultimediaManager::durationOfFilePath(item.getRealPath().value_or("")) + 0.5));
    return std::to_string(seconds) + "\"";
}

}  // namespace

const std::string& SoundChatCell_iPhone::PLAY_START()
{
    static const std::string name = oskit::board::FrameworkName::notify("SoundChatCell_iPhone", "PLAY_START");
    return name;
}

SoundChatCell_iPhone::SoundChatCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier))
{
    button_ = std::make_shared<UIButton>();
    button_->addTarget_action_forControlEvents([this](UIControl&) { play(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(button_);
    registNotification();
}

SoundChatCell_iPhone::~SoundChatCell_iPhone() { unRegistNotification(); }

// A cell without a frame or message counts as incoming.
bool SoundChatCell_iPhone::isOutgoing() const
{
    return messageFrame() && messageFrame()->message() && messageFrame()->message()->type() == 1;
}

void SoundChatCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    BaseMessageCell_iPhone::setMessageFrame(frame);
    // A reused cell keeps its wave moving only for the clip that still plays.
    const auto manager = MultimediaManager::sharedManager();
    // The pointer form of any_cast gives null, not an exception, when the player holds no message.
    const auto* playing = std::any_cast<std::shared_ptr<Message>>(&manager->customObject());
    // Stays empty unless the player is running with a message that has an id; an empty id stops
    // the wave below.
    const auto playingID = manager->isPlaying() && playing ? recordID(*playing) : std::nullopt;
    if (!playingID || !frame || playingID != recordID(frame->message())) stopAnimation();
    if (!frame || !frame->message()) return;
    for (const auto& item : frame->message()->fileArray()) {
        if (!item) continue;
        button_->setTitle_forState(lengthText(*item), UIControlStateNormal);
        button_->setFrame(contentBtn()->frame());
    }
    // The button itself covers the bubble; this width only serves to push the icon across it. For
    // a width of 120 the left inset is 85.
    const double width = frame->contentF().size.width;
    if (isOutgoing()) {
        button_->setImage_forState(UIImage::imageNamed("sound_out3"), UIControlStateNormal);
        button_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::left);
        button_->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
        // The icon sits at the bubble's right end.
        button_->setImageEdgeInsets({0, width - 35, 0, -25});
        button_->setTitleEdgeInsets({0, -5, 0, 0});
    } else {
        button_->setImage_forState(UIImage::imageNamed("sound_in3"), UIControlStateNormal);
        button_->setTitleColor_forState(UIColor::grayColor(), UIControlStateNormal);
        // Both branches set the alignment, insets, icon and title colour, since a reused cell may
        // last have shown a message from the other side.
        button_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::center);
        button_->setImageEdgeInsets({0, 0, 0, 0});
        button_->setTitleEdgeInsets({0, 10, 0, 0});
    }
}

void SoundChatCell_iPhone::play()
{
    auto manager = MultimediaManager::sharedManager();
    // The moving wave is the test for "this row plays", so it must be stopped wherever playing
    // ends, or the next tap would stop instead of play.
    if (button_->imageView()->isAnimating()) {
        manager->playSoundStop();
        stopAnimation();
        return;
    }
    if (!messageFrame() || !messageFrame()->message()) return;
    const auto& message = messageFrame()->message();
    for (const auto& item : message->fileArray()) {
        const auto file = item ? localFileOf(*item) : std::nullopt;
        if (!file) continue;  // not downloaded yet: nothing to play
        // shared_from_this needs the cell to be owned by a shared_ptr.
        manager->setPlayerDelegate(std::dynamic_pointer_cast<PlayerDelegate>(shared_from_this()));
        // Set before playback starts, because setMessageFrame reads it back to learn whose clip is
        // playing.
        manager->setCustomObject(message);
        manager->playRecordUrl(*file);
    }
}

void SoundChatCell_iPhone::recorderDidStartPlay(const std::shared_ptr<Message>& message)
{
    // This cell observes the notification too; its own wave is left alone because the ids match.
    oskit::NotificationCenter::defaultCenter().post(PLAY_START(), message);
    startAnimation();
}

void SoundChatCell_iPhone::recorderDidStopPlay(const std::shared_ptr<Message>&) { stopAnimation(); }

void SoundChatCell_iPhone::recorderDidFailPlay(const std::shared_ptr<Message>&) { stopAnimation(); }

void SoundChatCell_iPhone::startAnimation()
{
    const std::string side = isOutgoing() ? "sound_out" : "sound_in";
    std::vector<std::shared_ptr<UIImage>> frames;
    // Gives sound_out1.png to sound_out3.png for an outgoing row, and the sound_in pictures for an
    // incoming one.
    for (int n = 1; n <= 3; ++n) frames.push_back(UIImage::imageNamed(side + std::to_string(n) + ".png"));
    const auto& view = button_->imageView();
    view->setAnimationImages(std::move(frames));
    view->setAnimationDuration(kAnimationSeconds);
    // Zero repeats without end, so the wave runs until stopAnimation.
    view->setAnimationRepeatCount(0);
    view->startAnimating();
}

void SoundChatCell_iPhone::stopAnimation()
{
    button_->imageView()->stopAnimating();
    button_->imageView()->setAnimationImages({});
}

// Stops the wave unless the clip that started is this row's: a start with id 7 stops the row with
// id 9. A cell without a message, or a notification without one, stops as well.
void SoundChatCell_iPhone::handleNotification_SoundChatCell_iPhone_PLAY_START(const oskit::Notification& notification)
{
    const auto* started = std::any_cast<std::shared_ptr<Message>>(&notification.object);
    const auto mine = getCellMsg();
    if (!mine || !started || recordID(*started) != mine->id()) stopAnimation();
}

// Runs in each living voice cell, so the shared player is told to stop whichever row started it.
void SoundChatCell_iPhone::appEnterBackground()
{
    MultimediaManager::sharedManager()->playSoundStop();
    stopAnimation();
}

void SoundChatCell_iPhone::registNotification()
{
    // Makes a repeated call harmless: without it each call would add a second set of handlers.
    unRegistNotification();
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.addObserver(this, PLAY_START(), nullptr, [this](const oskit::Notification& notification) {
        handleNotification_SoundChatCell_iPhone_PLAY_START(notification);
    });
    center.addObserver(this, std::string(UIApplication::UIApplicationDidEnterBackgroundNotification), nullptr,
                       [this](const oskit::Notification&) { appEnterBackground(); });
}

// The handlers capture a bare pointer to the cell, so the destructor must come through here before
// the cell is gone.
void SoundChatCell_iPhone::unRegistNotification() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

bool SoundChatCell_iPhone::canPerformAction(const std::string& action) const
{
    // Copy, Forward and More are refused for voice; Recall and Reply depend on the row.
    return action == DELETE_ACTION || action == FAVORITE_ACTION || (action == RECALL_ACTION && canRevokeMessage()) ||
           (action == REPLY_ACTION && canReply());
}
