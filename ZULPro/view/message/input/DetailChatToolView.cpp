/*
 * Runs the chat input panel: it switches between typing, voice recording, the attachment grid and
 * the emoticon board, and tells the owner how much height each state needs. Bar, keyboard and
 * board events come in as callbacks, change the buttons' selected state, and leave through report,
 * while showHeight_ keeps the last height so that text growth can be added to it. Recording goes
 * from the record button to the shared recorder, whose callbacks hand the sound to the owner or
 * show a notice. reloadToolView must run before the other methods, since they use the bar and grid
 * unchecked.
 */
#include "ZULPro/view/message/input/DetailChatToolView.h"

#include <cmath>
#include <cstdio>
#include <json/value.h>

#include "ZULPro/common/AppLook.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITapGestureRecognizer.h"

using oskit::L;

using oskit::ui::CGRect;
using oskit::ui::UIButton;
using oskit::ui::UIColor;
using oskit::ui::UIControlEventTouchDown;
using oskit::ui::UIControlEventTouchUpInside;
using oskit::ui::UIImage;

namespace {

constexpr double kButtonSide = 30;
constexpr double kButtonY = 8;
constexpr double kGridButtonSide = 48;
constexpr double kNotchedInset = 30;
// How long the record button stays disabled after an ordinary release, so that a quick second
// touch can't start another recording at once.
constexpr std::int64_t kRecordButtonRestMillis = 500;
// The location that stands for no selection; such a range is not passed on to the owner.
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

CGRect screenBounds() { return oskit::ui::UIScreen::mainScreen().bounds(); }

std::shared_ptr<UIButton> barButton(const std::string& image)
{
    auto button = std::make_shared<UIButton>(CGRect{{0, kButtonY}, {kButtonSide, kButtonSide}});
    button->setBackgroundImage_forState(UIImage::imageNamed(image), oskit::ui::UIControlStateNormal);
    return button;
}

// The type becomes the button's tag and the number reported to the owner. The title is the key for
// the localised caption and, unlocalised, the accessibility label.
struct GridItem {
    long type;
    std::string title;
    std::string picture;
};

}  // namespace

// The height asked for is ignored; a new panel starts at PANEL_HEIGHT.
DetailChatToolView::DetailChatToolView(CGRect frame) : UIView({frame.origin, {frame.size.width, PANEL_HEIGHT}}) {}

std::shared_ptr<DetailChatToolView> DetailChatToolView::initWithFrame(CGRect frame)
{
    // The background observer needs a weak pointer to the panel, which exists only after
    // construction; a panel made without this method would not end its recording in the
    // background.
    auto panel = std::make_shared<DetailChatToolView>(frame);
    std::weak_ptr<DetailChatToolView> weak = panel;
    // Going to the background ends a recording, never sending it.
    panel->backgroundObserver_ = oskit::NotificationCenter::defaultCenter().addObserver(
        oskit::ui::UIApplication::UIApplicationDidEnterBackgroundNotification, [weak](const oskit::Notification&) {
            if (auto view = weak.lock(); view && view->mIsRecording_) view->_stopRecordButtonPressedWithNeedSend(false);
        });
    return panel;
}

DetailChatToolView::~DetailChatToolView()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(backgroundObserver_);
    // The cancel view is a child of the superview, not of the panel, so it would stay behind and
    // go on catching touches.
    if (mCancelView_) mCancelView_->removeFromSuperview();
}

std::shared_ptr<DetailChatToolView> DetailChatToolView::self()
{
    return std::static_pointer_cast<DetailChatToolView>(shared_from_this());
}

// Tells the owner only. showHeight_ is not touched here, so a caller that changes the resting
// height must store it too.
void DetailChatToolView::report(double height, double duration)
{
    if (auto d = owner()) d->chatToolView_willChangeShowHeight_duration(*this, height, duration);
}

void DetailChatToolView::reloadToolView()
{
    // The bar comes first because the record button copies the text field's frame and is inserted
    // above it. The emoticon board is not made here but on the first tap of its button.
    _loadToolBar();
    _loadSoundButton();
    _loadAttachmentBoardView();
}

void DetailChatToolView::_loadToolBar()
{
    if (toolBar_) toolBar_->removeFromSuperview();
    toolBar_ = ChatToolBar::initWithFrame({{0, 1}, {frame().size.width, ChatToolBar::BAR_HEIGHT}});
    toolBar_->setDelegate(std::weak_ptr<ChatToolBarDelegate>(self()));
    toolBar_->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleWidth);
    addSubview(toolBar_);
    // Creates the text field, which the button methods below then narrow; they would dereference
    // null before this.
    toolBar_->loadToolBar();
    _loadLeftButtons();
    _loadRightButtons();
    showHeight_ = barHeight();
}

void DetailChatToolView::_loadLeftButtons()
{
    // Always made (a recording starts only while it is enabled), placed only when offered.
    mTextSoundButton_ = barButton("chatBox_speech.png");
    mTextSoundButton_->setAccessibilityLabel("Voice");
    mTextSoundButton_->addTarget_action_forControlEvents(self(), &DetailChatToolView::_textSoundButtonPressed,
                                                         UIControlEventTouchUpInside);
    if (shouldShowSoundButton) toolBar_->addLeftButtonItems({mTextSoundButton_});
}

// The first button in the list gets the right edge, so the attachment button stands right of the
// emoticon button. A button that was never offered stays null, which is why handlers that can run
// without it test the pointer.
void DetailChatToolView::_loadRightButtons()
{
    std::vector<oskit::ui::UIView::Ptr> buttons;
    if (shouldShowAttachmentButton) {
        mAttachmentButton_ = barButton("chatBox_accessory.png");
        mAttachmentButton_->setBackgroundImage_forState(UIImage::imageNamed("chatBox_accessory_pressed.png"),
                                                        oskit::ui::UIControlStateSelected);
        mAttachmentButton_->setAccessibilityLabel("Attachment");
        mAttachmentButton_->addTarget_action_forControlEvents(self(), &DetailChatToolView::_attachmentButtonPressed,
                                                              UIControlEventTouchUpInside);
        buttons.push_back(mAttachmentButton_);
    }
    if (shouldShowEmojiBoardButton) {
        mExpressionButton_ = barButton("chatBox_emotion.png");
        mExpressionButton_->setAccessibilityLabel("Emoticons");
        mExpressionButton_->addTarget_action_forControlEvents(self(), &DetailChatToolView::_expressionButtonPressed,
                                                              UIControlEventTouchUpInside);
        buttons.push_back(mExpressionButton_);
    }
    toolBar_->addRightButtonItems(buttons);
}

void DetailChatToolView::_loadSoundButton()
{
    // The button covers exactly the text field as the side buttons left it, so this must follow
    // their placing.
    recordButton_ = std::make_shared<UIButton>(toolBar_->inputTextView()->frame());
    recordButton_->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleTopMargin | oskit::ui::UIViewAutoresizingFlexibleWidth);
    recordButton_->setOpaque(false);
    auto normal = UIImage::imageNamed("jttoolbar_speech");
    auto active = UIImage::imageNamed("jttoolbar_speech_active");
    // A picture that isn't found stays null and must not be stretched.
    if (normal) normal = normal->stretchableImageWithLeftCapWidth_topCapHeight(6, 0);
    if (active) active = active->stretchableImageWithLeftCapWidth_topCapHeight(6, 0);
    recordButton_->setBackgroundImage_forState(normal, oskit::ui::UIControlStateNormal);
    recordButton_->setBackgroundImage_forState(active, oskit::ui::UIControlStateHighlighted);
    recordButton_->setBackgroundImage_forState(active, oskit::ui::UIControlStateDisabled);
    recordButton_->setTitle_forState(L("Hold To Talk"), oskit::ui::UIControlStateNormal);
    recordButton_->titleLabel()->setFont(oskit::ui::UIFont::systemFontOfSize(14));
    recordButton_->setTitleColor_forState(UIColor::grayColor(), oskit::ui::UIControlStateNormal);
    recordButton_->addTarget_action_forControlEvents(self(), &DetailChatToolView::_recordButtonPressed, UIControlEventTouchDown);
    recordButton_->addTarget_action_forControlEvents(self(), &DetailChatToolView::_stopRecordButtonPressed,
                                                     UIControlEventTouchUpInside);
    recordButton_->setHidden(true);
    toolBar_->insertSubview_aboveSubview(recordButton_, toolBar_->inputTextView().get());

    std::weak_ptr<DetailChatToolView> weak = self();
    // Only made here. setupToolBarInputType attaches it to the bar on entering voice mode and
    // takes it off on leaving.
    mPanGestureRecognizer_ = std::make_shared<oskit::ui::UIPanGestureRecognizer>([weak](oskit::ui::UIGestureRecognizer& recognizer) {
        if (auto panel = weak.lock()) panel->_gesturePan(recognizer);
    });
    mPanGestureRecognizer_->setDelegate(std::weak_ptr<oskit::ui::UIGestureRecognizerDelegate>(self()));
}

void DetailChatToolView::_loadAttachmentBoardView()
{
    std::vector<GridItem> items;
    // The type numbers belong to the items, not to their positions, so the owner gets the same
    // number whichever optional items are left out. In sealed mode the exit item is the only one
    // that can appear.
    if (shouldShowSignButton)
        items.push_back({0, mIsSignMode_ ? "Exit sealed messages" : "Sealed messages", mIsSignMode_ ? "sign_exit" : "sign_msg"});
    if (!mIsSignMode_) {
        items.push_back({1, "Camera", "jttoobar_camera.png"});
        items.push_back({2, "Photos", "pic.png"});
        items.push_back({3, "File", "jttoolbar_Blessing_Press.png"});
        if (shouldShowSmallVideoButton) items.push_back({4, "Sight", "jttoolbar_smallvideo.png"});
        if (shouldShowRTCButton) {
            items.push_back({5, "Audio", "jttoolbar_audio.png"});
            items.push_back({6, "Video", "jttoolbar_video.png"});
        }
        if (shouldShowLocationButton) items.push_back({7, "Location", "jttoobar_location.png"});
    }
    if (mAttachmentBoardView_) mAttachmentBoardView_->removeFromSuperview();
    // Rounds up to whole rows of four: 4 items give (4 + 3) / 4 = 1 row, 5 give 2, and none give
    // 0.
    const auto rows = static_cast<double>((items.size() + 3) / 4);
    mAttachmentBoardView_ = std::make_shared<oskit::ui::UIView>(
        CGRect{{0, ChatToolBar::BAR_HEIGHT}, {frame().size.width, rows * GRID_ROW_HEIGHT}});
    mAttachmentBoardView_->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    // A rebuilt grid starts closed, so a caller that rebuilds it while open must also reset the
    // attachment button.
    mAttachmentBoardView_->setHidden(true);
    mAttachmentBoardView_->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleWidth |
                                               oskit::ui::UIViewAutoresizingFlexibleTopMargin);
    // Five equal gaps around four columns, measured on the screen's width and not the panel's. At
    // 320 the gap is (320 - 192) / 5 = 25.6, so the second column starts at 48 + 51.2, cut to 99.
    const double gap = (screenBounds().size.width - 4 * kGridButtonSide) / 5;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double column = static_cast<double>(i % 4);
        const double row = static_cast<double>(i / 4);
        const double x = std::trunc(column * kGridButtonSide + gap * (column + 1));
        auto button = std::make_shared<UIButton>(CGRect{{x, row * GRID_ROW_HEIGHT + 14}, {kGridButtonSide, kGridButtonSide}});
        button->setImage_forState(UIImage::imageNamed(items[i].picture), oskit::ui::UIControlStateNormal);
        button->setTag(items[i].type);
        button->setAccessibilityLabel(items[i].title);
        button->addTarget_action_forControlEvents(self(), &DetailChatToolView::_attachmentItemPressed, UIControlEventTouchUpInside);
        mAttachmentBoardView_->addSubview(button);
        auto caption = std::make_shared<oskit::ui::UILabel>(CGRect{{x, row * GRID_ROW_HEIGHT + 62}, {kGridButtonSide, 30}});
        caption->setText(L(items[i].title));
        caption->setFont(oskit::ui::UIFont::boldSystemFontOfSize(12));
        caption->setAdjustsFontSizeToFitWidth(true);
        caption->setTextColor(UIColor::colorWithRGBHex(0xA1A8B8));
        caption->setTextAlignment(oskit::ui::NSTextAlignment::center);
        caption->setBackgroundColor(UIColor::clearColor());
        // Captions are tagged by position plus an offset, while buttons are tagged by type; the
        // two numbers differ as soon as an optional item is left out.
        caption->setTag(static_cast<long>(i) + GRID_CAPTION_TAG);
        mAttachmentBoardView_->addSubview(caption);
    }
    addSubview(mAttachmentBoardView_);
}

void DetailChatToolView::_loadEmojiBoardView()
{
    if (mExpressionBoardView_) mExpressionBoardView_->view()->removeFromSuperview();
    mExpressionBoardView_ = ChatInputEmoticonBoard::make({{0, ChatToolBar::BAR_HEIGHT}, {screenBounds().size.width, BOARD_HEIGHT}},
                                                         std::weak_ptr<ChatInputEmoticonBoardHost>(self()));
    // With no factory installed the pointer stays null, so the next tap of the button tries again.
    if (!mExpressionBoardView_) return;
    const auto board = mExpressionBoardView_->view();
    board->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleTopMargin);
    board->setHidden(true);
    board->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    addSubview(board);
}

void DetailChatToolView::showExpressionBoard(bool shown)
{
    if (mExpressionBoardView_) mExpressionBoardView_->view()->setHidden(!shown);
}

void DetailChatToolView::_textSoundButtonPressed()
{
    if (mInputMode_ == voiceMode) {
        // Back in text mode the field takes the focus, and the keyboard's own notice then reports
        // the height. Voice mode has no keyboard to do so, hence the explicit report in the other
        // branch.
        setupToolBarInputType(textMode);
        toolBar_->inputTextView()->becomeFirstResponder();
    } else {
        setupToolBarInputType(voiceMode);
        report(barHeight(), BOARD_DURATION);
    }
}

void DetailChatToolView::setupToolBarInputType(unsigned mode)
{
    // Asking for the current mode must do nothing, or the height change below would be applied
    // twice.
    if (mode == mInputMode_) return;
    mInputMode_ = mode;
    const auto& field = toolBar_->inputTextView();
    // How far the text field stands above its one-line height.
    const double grown = field->frame().size.height - field->minHeight();
    if (mode == voiceMode) {
        toolBar_->addGestureRecognizer(mPanGestureRecognizer_);
        mTextSoundButton_->setBackgroundImage_forState(UIImage::imageNamed("chatBox_text"), oskit::ui::UIControlStateNormal);
        field->setHidden(true);
        recordButton_->setHidden(false);
        // The hidden field keeps its height, so the bar gives up the extra lines now and gets the
        // same amount back on return. With a minimum of 36 and a field of 76, the bar goes from 88
        // to 48 and later to 88 again.
        chatToolBar_willChangeDeltaHeight(*toolBar_, -grown);
        // Closes the boards and the keyboard. The new mode is already stored, so the panel is in
        // voice mode when their notices arrive.
        resignFirstResponder();
    } else {
        toolBar_->removeGestureRecognizer(mPanGestureRecognizer_.get());
        mTextSoundButton_->setBackgroundImage_forState(UIImage::imageNamed("chatBox_speech.png"), oskit::ui::UIControlStateNormal);
        field->setHidden(false);
        recordButton_->setHidden(true);
        chatToolBar_willChangeDeltaHeight(*toolBar_, grown);
    }
}

void DetailChatToolView::_attachmentButtonPressed()
{
    // Leaving voice mode reports and stores a height of its own, so it must come before the grid's
    // height is set.
    setupToolBarInputType(textMode);
    if (mExpressionButton_) mExpressionButton_->setSelected(false);
    showExpressionBoard(false);
    if (mAttachmentButton_->isSelected()) {
        _resiginAttachmentView();
    } else {
        mAttachmentButton_->setSelected(true);
        mAttachmentBoardView_->setHidden(false);
        _showCancelView();
        const double height = mAttachmentBoardView_->frame().size.height + barHeight();
        report(height, BOARD_DURATION);
        showHeight_ = height;
    }
    // Comes last on purpose: the keyboard's hide notice finds the attachment button already
    // selected and keeps the panel raised for the grid. When the grid was just closed, the button
    // is unselected and the panel drops to the bar.
    endEditing(true);
}

void DetailChatToolView::_attachmentItemPressed(oskit::ui::UIControl& sender) { attachmentItemChosen(sender.tag(), true); }

// Reports the sender's tag directly, past the sealed mode switch in attachmentItemChosen.
void DetailChatToolView::audioButtonPressed(oskit::ui::UIView& sender)
{
    if (auto d = owner()) d->chatToolView_attachmentItemPressedAtIndex(*this, static_cast<unsigned long>(sender.tag()));
}

void DetailChatToolView::attachmentItemChosen(long type, bool fromButton)
{
    // Item 0, or a call that doesn't come from a grid button, switches sealed mode when that is
    // offered. Otherwise the owner is told: type 5 from a button reports 5, and type 5 from
    // elsewhere reports 0.
    if ((type == 0 || !fromButton) && shouldShowSignButton) {
        mIsSignMode_ = !mIsSignMode_;
        // The grid is rebuilt for the new mode first, so that the closing step works on the new
        // view and also resets the button and the height.
        _loadAttachmentBoardView();
        _resiginAttachmentView();
        toolBar_->setSignModel(mIsSignMode_);
        return;
    }
    if (auto d = owner()) d->chatToolView_attachmentItemPressedAtIndex(*this, static_cast<unsigned long>(fromButton ? type : 0));
}

void DetailChatToolView::_resiginAttachmentView()
{
    mAttachmentBoardView_->setHidden(true);
    // The selected button marks an open grid; without this test, closing an already closed grid
    // would report a height change for nothing.
    if (mAttachmentButton_ && mAttachmentButton_->isSelected()) {
        mAttachmentButton_->setSelected(false);
        report(barHeight(), BOARD_DURATION);
        showHeight_ = barHeight();
    }
}

void DetailChatToolView::_expressionButtonPressed()
{
    if (!mExpressionBoardView_) _loadEmojiBoardView();
    setupToolBarInputType(textMode);
    if (mAttachmentButton_) mAttachmentButton_->setSelected(false);
    mAttachmentBoardView_->setHidden(true);
    if (mExpressionButton_->isSelected()) {
        mExpressionButton_->setSelected(false);
        showExpressionBoard(false);
        _hideCancelView();
        report(barHeight(), BOARD_DURATION);
        showHeight_ = barHeight();
    } else {
        mExpressionButton_->setSelected(true);
        showExpressionBoard(true);
        _showCancelView();
        // A text field of several lines makes the bar taller, so the sum is capped at
        // BOARD_OPENED_MAX.
        const double height = std::min(barHeight() + BOARD_HEIGHT, BOARD_OPENED_MAX);
        report(height, BOARD_DURATION);
        showHeight_ = height;
        // The button is already selected here, so the keyboard's hide notice leaves the panel up
        // for the board.
        endEditing(true);
    }
    // The panel's height varies with the text field, so the board is set against the panel's
    // bottom edge anew at each tap.
    if (mExpressionBoardView_)
        mExpressionBoardView_->view()->setFrame({{0, frame().size.height - BOARD_HEIGHT}, {screenBounds().size.width, BOARD_HEIGHT}});
}

void DetailChatToolView::_resignExpressionView()
{
    showExpressionBoard(false);
    if (mExpressionButton_ && mExpressionButton_->isSelected()) {
        mExpressionButton_->setSelected(false);
        // showHeight_ is left to resignFirstResponder, which stores it after closing both boards.
        report(barHeight(), BOARD_DURATION);
    }
}

bool DetailChatToolView::resignFirstResponder()
{
    // Both boards are closed before the keyboard: their buttons must be unselected when the hide
    // notice arrives, or it would raise the panel for a board again.
    _resignExpressionView();
    _resiginAttachmentView();
    toolBar_->resignFirstResponder();
    showHeight_ = barHeight();
    _hideCancelView();
    return UIView::resignFirstResponder();
}

void DetailChatToolView::_showCancelView()
{
    // The cancel view lives in the superview, so nothing can be shown before the panel has been
    // added to one.
    if (!autoShowCancelView || !superview()) return;
    if (!mCancelView_) {
        // Transparent and as large as the superview at this moment. It is made once and reused,
        // and a tap on it closes keyboard and boards.
        mCancelView_ = std::make_shared<oskit::ui::UIView>(superview()->bounds());
        mCancelView_->setBackgroundColor(UIColor::clearColor());
        std::weak_ptr<DetailChatToolView> weak = self();
        mCancelView_->addGestureRecognizer(std::make_shared<oskit::ui::UITapGestureRecognizer>([weak](oskit::ui::UIGestureRecognizer&) {
            if (auto panel = weak.lock()) panel->resignFirstResponder();
        }));
        superview()->addSubview(mCancelView_);
    }
    mCancelView_->setHidden(false);
    // The order matters: the cancel view rises over its siblings, then the panel over the cancel
    // view, so taps on the panel still reach its buttons.
    superview()->bringSubviewToFront(mCancelView_.get());
    superview()->bringSubviewToFront(this);
}

void DetailChatToolView::_hideCancelView()
{
    if (!autoShowCancelView || !superview() || !mCancelView_) return;
    // Only hidden, so the next opening can reuse it with its recogniser.
    mCancelView_->setHidden(true);
}

void DetailChatToolView::KeyboardChangeWithHeight_Duration_forHiden(double height, double duration, bool hiding)
{
    // The selected buttons tell which board is open. They are read before the branch for a rising
    // keyboard clears them.
    const bool emoticonsOpen = mExpressionButton_ && mExpressionButton_->isSelected();
    const bool gridOpen = mAttachmentButton_ && mAttachmentButton_->isSelected();
    if (!hiding) {
        if (mAttachmentButton_) mAttachmentButton_->setSelected(false);
        mAttachmentBoardView_->setHidden(true);
        // On a notched screen the fixed inset is taken off: a bar of 48 and a keyboard of 300 give
        // 348, or 318 with the notch.
        const double shown = barHeight() + height - (AppLook::isNotchedScreen() ? kNotchedInset : 0);
        report(shown, duration);
        showHeight_ = shown;
        if (emoticonsOpen) {
            mExpressionButton_->setSelected(false);
            showExpressionBoard(false);
        }
    } else if (emoticonsOpen || gridOpen) {
        // The keyboard gives way to a board.
        _showCancelView();
        // The emoticon board has a fixed height, while the grid's depends on its number of rows.
        const double board = emoticonsOpen ? BOARD_HEIGHT : mAttachmentBoardView_->frame().size.height;
        report(board + barHeight(), BOARD_DURATION);
        showHeight_ = board + barHeight();
    } else {
        _hideCancelView();
        report(barHeight(), duration);
        showHeight_ = barHeight();
    }
}

void DetailChatToolView::chatToolBar_willChangeDeltaHeight(ChatToolBar& bar, double delta)
{
    // The bar never gets lower than BAR_HEIGHT: at 60 with a delta of -20 it would be 40, so the
    // delta becomes -12. Panel, bar and reported height all use this corrected value.
    if (bar.frame().size.height + delta < ChatToolBar::BAR_HEIGHT) delta = ChatToolBar::BAR_HEIGHT - bar.frame().size.height;
    CGRect panel = frame();
    // The top moves up by what the height gains, so the panel's bottom edge stays where it is.
    panel.origin.y -= delta;
    panel.size.height += delta;
    setFrame(panel);
    CGRect grown = bar.frame();
    grown.size.height += delta;
    bar.setFrame(grown);
    // Added to the last height, so an open keyboard or board stays counted. The duration of 0 asks
    // the owner to follow without animation.
    const double height = showHeight_ + delta;
    report(height, 0);
    showHeight_ = height;
}

void DetailChatToolView::chatToolBarDidBeginEditing(ChatToolBar&)
{
    // From now on a tap outside the panel ends the editing.
    _showCancelView();
    if (auto d = owner()) d->chatToolViewDidBeginEditing(*this);
}

void DetailChatToolView::chatToolBarDidEndEditing(ChatToolBar&)
{
    if (auto d = owner()) d->chatToolViewDidEndEditing(*this);
}

bool DetailChatToolView::chatToolBarEditing_shouldChangeTextInRange_replacementText(ChatToolBar&, oskit::ui::NSRange range,
                                                                                    const std::string& text)
{
    auto d = owner();
    // The last argument marks this as ordinary typing; didSelectFace passes true for an emoticon.
    // Without an owner the edit is allowed.
    return !d || d->chatToolViewEditing_shouldChangeTextInRange_replacementText_isEmoji(*this, range, text, false);
}

void DetailChatToolView::chatToolBarEditing_elasticTextViewDidChangeSelection(ChatToolBar&, ElasticTextViewInternal& textView)
{
    if (textView.selectedRange().location == kNotFound) return;
    if (auto d = owner()) d->chatToolViewEditing_elasticTextViewDidChangeSelection(*this, textView);
}

void DetailChatToolView::chatToolBar_didSendText(ChatToolBar&, const std::string& text)
{
    if (auto d = owner()) d->chatToolView_didSendText(*this, text);
}

void DetailChatToolView::sendText()
{
    // The bar's sendText makes no check of its own, so an empty text is stopped here.
    if (!toolBar_->inputTextView()->text().empty()) toolBar_->sendText();
}

void DetailChatToolView::didSelectFace(long number)
{
    if (!mExpressionBoardView_) return;
    const auto tag = mExpressionBoardView_->tagOfFace(number);
    // The board may have no emoticon under this number; then the text and the owner are left
    // alone.
    if (!tag) return;
    const auto& field = toolBar_->inputTextView();
    const std::size_t caret = field->internalTextView()->selectedRange().location;
    // The owner hears of the emoticon before the text changes, with the caret as it stood. Its
    // answer is not used, so the tag is inserted either way.
    if (auto d = owner()) d->chatToolViewEditing_shouldChangeTextInRange_replacementText_isEmoji(*this, {caret, 0}, *tag, true);
    field->insertEmoijText(*tag);
    field->refreshHeight();
    const auto& internal = field->internalTextView();
    // Scrolls to the end of the text: content of 120 in a frame of 100 gives an offset of 20, and
    // shorter content gives 0 instead of a negative offset.
    internal->setContentOffset({0, std::max(0.0, internal->contentSize().height - internal->frame().size.height)});
}

void DetailChatToolView::deleteFace()
{
    const auto& field = toolBar_->inputTextView();
    if (!field->hasText()) return;
    const auto& internal = field->internalTextView();
    // The character before the caret, or the selection: the range asked about is the one deleted.
    oskit::ui::NSRange range = internal->selectedRange();
    if (range.length == 0) {
        if (range.location == 0) return;
        // With the caret at 4 and nothing selected, the range is {3, 1}.
        range = {range.location - 1, 1};
    }
    // Goes through the bar's own handler, so the owner can refuse this deletion just as it can one
    // from the keyboard.
    if (!toolBar_->elasticTextView_shouldChangeTextInRange_replacementText(*field, range, "")) return;
    // The question has been put already; an ordinary edit would put it to the owner a second time.
    internal->replaceWithoutAsking(range, "");
}

void DetailChatToolView::didSelectAnimatedGif(const std::string& path)
{
    if (auto d = owner()) d->didSelectAnimatedGif(path);
}

bool DetailChatToolView::isRecordingSound() const { return MultimediaManager::sharedManager()->isAudioRecorderWorking(); }

// Undoes forbidOtherOperation. A stop handler and a recorder callback can both call it for one
// recording, so the owner must accept it repeatedly.
void DetailChatToolView::restoreOwnerControls()
{
    if (auto owner = myDelegate.lock()) owner->restoredOherOperation();
}

void DetailChatToolView::_recordButtonPressed()
{
    // A disabled voice button bars recording, and a second press during a recording is ignored.
    if (!mTextSoundButton_->isEnabled() || mIsRecording_) return;
    // The owner's other controls are blocked before the recorder starts, so a failed start has to
    // release them again.
    if (auto lock = myDelegate.lock()) lock->forbidOtherOperation();
    auto recorder = MultimediaManager::sharedManager();
    if (!recorder->startRecord()) {
        restoreOwnerControls();
        return;
    }
    // Set only after a successful start, so a failed one doesn't redirect the shared recorder's
    // callbacks to this panel.
    recorder->setRecoderDelegate(std::weak_ptr<RecoderDelegate>(self()));
    recordButton_->setEnabled(false);
    // Made with the first recording and then kept, which is why the callbacks below test it for
    // null.
    if (!recoderControl_) recoderControl_ = std::make_unique<RecoderControl>();
    recoderControl_->showRecordViewInView(superview());
    mIsRecording_ = true;

    callCenter_ = oskit::device::CTCallCenter::init();
    std::weak_ptr<DetailChatToolView> weak = self();
    callCenter_->setCallEventHandler([weak](const oskit::device::CTCall& call) {
        using oskit::device::CTCall;
        // An incoming call ends the recording unsent, and so does one that disconnects; other call
        // states leave it running.
        if (call.callState != CTCall::CTCallStateDisconnected && call.callState != CTCall::CTCallStateIncoming) return;
        // The handler stays installed after the recording ends, so later calls must find
        // mIsRecording_ false and do nothing.
        if (auto panel = weak.lock(); panel && panel->mIsRecording_) panel->_stopRecordButtonPressedWithNeedSend(false);
    });
}

void DetailChatToolView::_stopRecordButtonPressed()
{
    restoreOwnerControls();
    std::weak_ptr<DetailChatToolView> weak = self();
    // The button comes back after the rest period. The weak pointer covers a panel that is gone by
    // then.
    oskit::MainQueue::asyncAfter(kRecordButtonRestMillis, [weak] {
        if (auto panel = weak.lock()) panel->recordButton_->setEnabled(true);
    });
    MultimediaManager::sharedManager()->stopRecordNeedSend(true);
    mIsRecording_ = false;
}

// The ending for pans, calls and the background. Unlike an ordinary release, it enables the record
// button at once, with no rest period.
void DetailChatToolView::_stopRecordButtonPressedWithNeedSend(bool send)
{
    restoreOwnerControls();
    MultimediaManager::sharedManager()->stopRecordNeedSend(send);
    recordButton_->setEnabled(true);
    mIsRecording_ = false;
}

void DetailChatToolView::_gesturePan(oskit::ui::UIGestureRecognizer& recognizer)
{
    // The recogniser is attached for the whole of voice mode, so pans with no recording under way
    // must be ignored.
    if (!mIsRecording_) return;
    const auto screen = screenBounds().size;
    const auto point = recognizer.locationInView(superview());
    // The send zone is the lowest quarter of the screen: at a height of 800, y from 600 to 800.
    // The point is in the superview's coordinates, which presumes that the superview covers the
    // screen.
    const bool inSendZone = point.y >= screen.height * 3 / 4 && point.y <= screen.height && point.x >= 0 && point.x <= screen.width;
    switch (recognizer.state()) {
        case oskit::ui::UIGestureRecognizerState::changed:
            // Only the display changes while the finger moves; nothing is decided until it lifts.
            recoderControl_->showCancelRecordViewInView_withFlag(superview(), inSendZone ? 0 : 2, isRecordingSound());
            break;
        case oskit::ui::UIGestureRecognizerState::ended:
            // The place where the finger lifts decides: inside the zone the sound is sent, outside
            // it is dropped.
            _stopRecordButtonPressedWithNeedSend(inSendZone);
            break;
        case oskit::ui::UIGestureRecognizerState::cancelled:
        case oskit::ui::UIGestureRecognizerState::failed:
            // The platform took the finger away: the recording ends unsent.
            _stopRecordButtonPressedWithNeedSend(false);
            break;
        default:
            break;
    }
}

void DetailChatToolView::hideRecordView()
{
    if (recoderControl_) recoderControl_->hideRecordViewInView(superview());
}

void DetailChatToolView::endRecordingNotice(const std::string& tip)
{
    if (!recoderControl_) return;
    // The tip is a localisation key. It is set before the animation starts, so an earlier notice's
    // text doesn't appear.
    recoderControl_->setLableText(L(tip));
    recoderControl_->showWarningLabelWithAnimation();
    hideRecordView();
}

void DetailChatToolView::recordSoundProgress_power(std::int32_t seconds, float level)
{
    if (!recoderControl_) return;
    char time[16];
    // Seconds are padded to two digits, so 7 shows as 0:07. There is no carry into minutes: 60
    // shows as 0:60.
    std::snprintf(time, sizeof time, "0:%02d", static_cast<int>(seconds));
    recoderControl_->setTimeText(time);
    recoderControl_->showAnimation(level);
}

void DetailChatToolView::recordSuccessWithFileName_andGuid_andDuration(const std::string& fileName, const std::string& guid,
                                                                       double)
{
    // The owner gets the file name and guid before the recording view goes; the duration is not
    // passed on.
    if (auto d = owner()) d->chatToolView_didSendSound_fileGuid(*this, fileName, guid);
    hideRecordView();
}

void DetailChatToolView::recordDurationShort()
{
    restoreOwnerControls();
    endRecordingNotice("Message too short");
}

void DetailChatToolView::recordDurationLong()
{
    restoreOwnerControls();
    endRecordingNotice("60 Seconds limited for recording");
}

// The owner's controls are not restored here, as both stop handlers do that before they stop the
// recorder.
void DetailChatToolView::recordCancel() { endRecordingNotice("You've canceled sending"); }

void DetailChatToolView::recordFail()
{
    // A failure releases the owner's controls and closes the recording view without showing a
    // notice.
    restoreOwnerControls();
    hideRecordView();
}
