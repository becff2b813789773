/*
 * Joins the tab bar, the Send button and the two boards, and funnels their callbacks into one
 * weakly held delegate; with no delegate alive a choice is dropped. A touched tab arrives as an
 * index and goes through _switchToExpression, which puts one board in the view tree and takes the
 * other out. Both boards stay owned while detached, so switching back does not rebuild them.
 * Objects have to come from initWithFrame, as the constructor alone leaves every subview empty.
 */
#include "ZULPro/view/message/keyboard/ExpressionBoardView.h"

#include "ZULPro/common/AppLook.h"
#include "ZULPro/view/message/keyboard/AnimatedGifHelper.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
// Shared by all containers of the process. It holds 0 or 1 and not the tab's index, so choosing
// the third picture group (index 3) stores 1.
long& lastKind()
{
    static long kind = 0;
    return kind;
}
}  // namespace

ExpressionBoardView::ExpressionBoardView(CGRect frame)
    : UIView(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, HEIGHT))
{
}

std::shared_ptr<ExpressionBoardView> ExpressionBoardView::initWithFrame(CGRect frame)
{
    // Two steps, because build() calls shared_from_this(), which works only once a shared_ptr owns
    // the object.
    auto container = std::make_shared<ExpressionBoardView>(frame);
    container->build();
    return container;
}

long ExpressionBoardView::lastSegmentKind() { return lastKind(); }

// The order here gives the tab indexes their meaning: entry 0 is the emoticons and entry n is
// picture group n - 1, which _switchToExpression counts on.
Json::Value ExpressionBoardView::segmentDescriptions()
{
    Json::Value descriptions(Json::arrayValue);
    Json::Value faces;
    faces["button-image"] = "defaultEmoji";
    faces["button-highlight-image"] = "defaultEmoji@";
    faces["title"] = "";
    descriptions.append(faces);
    for (const auto& icon : AnimatedGifHelper::getAnimatedGifIcon()) {
        Json::Value group;
        group["button-image-path"] = icon;
        group["title"] = "";
        descriptions.append(group);
    }
    return descriptions;
}

void ExpressionBoardView::build()
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto self = std::static_pointer_cast<ExpressionBoardView>(shared_from_this());
    segmentBar_ =
        CustomSegmentedControl::initWithSegmentButtons_dividerImage_fontSize_segmentRect_defaultSelect_tag_delegate(
            segmentDescriptions(), nullptr, 12, CGRectMake(0, BOARD_HEIGHT, SEGMENT_WIDTH, BAR_HEIGHT), lastKind(),
            SEGMENT_BAR_TAG, std::static_pointer_cast<CustomSegmentedControlDelegate>(self));
    addSubview(segmentBar_);

    sendButton_ = std::make_shared<UIButton>(CGRectMake(width - SEND_WIDTH, BOARD_HEIGHT, SEND_WIDTH, BAR_HEIGHT));
    sendButton_->setTitle_forState(oskit::Localization::localizedString("Send"), UIControlStateNormal);
    sendButton_->setBackgroundColor(AppLook::deviceColor(47 / 255.0, 129 / 255.0, 250 / 255.0));
    sendButton_->addTarget_action_forControlEvents(self, &ExpressionBoardView::sendText, UIControlEventTouchUpInside);
    addSubview(sendButton_);

    // No delegate can be set yet, so the didSelectFaceBoard call this leads to reaches nobody.
    _switchToExpression(0);
}

void ExpressionBoardView::_switchToExpression(unsigned long index)
{
    auto self = std::static_pointer_cast<ExpressionBoardView>(shared_from_this());
    // The call from build() makes both boards, so faceBoard() is filled once initWithFrame
    // returns.
    if (!faceBoard_) {
        faceBoard_ = FaceBoard::init();
        faceBoard_->setDelegate(std::static_pointer_cast<FaceBoardDelegate>(self));
    }
    if (!mAnimatedGifBoard_) {
        mAnimatedGifBoard_ =
            AnimatedGifBoard::initWithFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, BOARD_HEIGHT));
        mAnimatedGifBoard_->setDelegate(std::static_pointer_cast<AnimatedGifDelegate>(self));
    }
    if (index >= 1) {
        faceBoard_->removeFromSuperview();
        // Going from one picture group to another finds the panel already in place, and only its
        // pictures are reloaded.
        if (mAnimatedGifBoard_->superview() != this) addSubview(mAnimatedGifBoard_);
        // Tab 0 is the emoticons, so tab 3 shows group 2.
        mAnimatedGifBoard_->reloadGifImage(static_cast<long>(index) - 1);
        lastKind() = 1;
    } else {
        mAnimatedGifBoard_->removeFromSuperview();
        if (faceBoard_->superview() != this) addSubview(faceBoard_);
        _didSelectFaceBoard();
        lastKind() = 0;
    }
}

void ExpressionBoardView::touchUpInsideSegmentIndex(unsigned long index) { _switchToExpression(index); }

void ExpressionBoardView::_didSelectFaceBoard()
{
    if (auto host = delegate()) host->didSelectFaceBoard();
}

void ExpressionBoardView::didSelectFace(long index)
{
    if (auto host = delegate()) host->didSelectFace(index);
}

void ExpressionBoardView::deleteFace()
{
    if (auto host = delegate()) host->deleteFace();
}

void ExpressionBoardView::didSelectAnimatedGif(const std::string& path)
{
    if (auto host = delegate()) host->didSelectAnimatedGif(path);
}

void ExpressionBoardView::didTouchEmojiView_touchedEmoji(EmojiBoard& keyboard, const std::string& emoji)
{
    if (auto host = delegate()) host->didTouchEmojiView_touchedEmoji(keyboard, emoji);
}

void ExpressionBoardView::didTouchEmojiViewDeleted(EmojiBoard& keyboard)
{
    if (auto host = delegate()) host->didTouchEmojiViewDeleted(keyboard);
}

void ExpressionBoardView::sendText()
{
    if (auto host = delegate()) host->sendText();
}
