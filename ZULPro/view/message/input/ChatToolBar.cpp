/*
 * Lays out a growing text field between side buttons and passes what happens in it, and to the
 * system keyboard, on to a weakly held delegate. Edits, height changes and selection moves arrive
 * through the elasticTextView callbacks and leave as delegate calls; the return key and outside
 * callers meet in sendText. The quoted message is kept in replyMsg_ and its caption in the field.
 * The bar must be made through initWithFrame, and loadToolBar must have created the field before
 * buttons are added or text is sent, because those methods use it unchecked.
 */
#include "ZULPro/view/message/input/ChatToolBar.h"

#include <cmath>

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIKeyboard.h"

using oskit::L;

using oskit::ui::CGRect;
using oskit::ui::UIKeyboard;

namespace {

// An empty text counts as blank. Only ASCII whitespace is recognised, so a text of non-breaking
// spaces is not blank.
bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

}  // namespace

ChatToolBar::ChatToolBar(CGRect frame) : ToolBar(frame) {}

std::shared_ptr<ChatToolBar> ChatToolBar::initWithFrame(CGRect frame)
{
    // The keyboard observers need shared_from_this, which doesn't work inside the constructor, so
    // they are added once the shared pointer exists.
    auto bar = std::make_shared<ChatToolBar>(frame);
    bar->watchKeyboard();
    return bar;
}

ChatToolBar::~ChatToolBar()
{
    // The shared centre outlives the bar; the weak pointers in the callbacks would not remove the
    // dead observers from it.
    auto& centre = oskit::NotificationCenter::defaultCenter();
    centre.removeObserver(keyboardShows_);
    centre.removeObserver(keyboardHides_);
}

void ChatToolBar::watchKeyboard()
{
    auto& centre = oskit::NotificationCenter::defaultCenter();
    std::weak_ptr<ChatToolBar> weak = std::static_pointer_cast<ChatToolBar>(shared_from_this());
    keyboardShows_ = centre.addObserver(UIKeyboard::UIKeyboardWillShowNotification, [weak](const oskit::Notification& note) {
        auto bar = weak.lock();
        if (!bar) return;
        const double height = std::floor(UIKeyboard::endFrameOf(note).size.height);
        if (auto d = bar->delegate()) d->KeyboardChangeWithHeight_Duration_forHiden(height, UIKeyboard::durationOf(note), false);
        // Stored after the delegate call, so during that call mLastKBSizeH() still gives the
        // previous height, 0 when the keyboard was down.
        bar->mLastKBSizeH_ = height;
    });
    keyboardHides_ = centre.addObserver(UIKeyboard::UIKeyboardWillHideNotification, [weak](const oskit::Notification& note) {
        auto bar = weak.lock();
        // A hide with no show before it is dropped, so the delegate hears of each disappearance
        // once.
        if (!bar || bar->mLastKBSizeH_ == 0) return;
        if (auto d = bar->delegate())
            d->KeyboardChangeWithHeight_Duration_forHiden(std::floor(UIKeyboard::endFrameOf(note).size.height),
                                                          UIKeyboard::durationOf(note), true);
        bar->mLastKBSizeH_ = 0;
    });
}

void ChatToolBar::loadToolBar()
{
    ToolBar::loadToolBar();
    const double width = frame().size.width;
    // The field starts at the full width; the two methods that add buttons narrow it afterwards,
    // so they must run after this.
    inputTextView_ = ElasticTextView::initWithFrame({{0, 6}, {width, 50}});
    inputTextView_->setScrollable(false);
    inputTextView_->setContentInset({10, 5, 10, 5});
    inputTextView_->setPlaceholder(L("Please enter text..."));
    inputTextView_->layer().borderColor = oskit::ui::UIColor::lightGrayColor();
    inputTextView_->layer().borderWidth = 1;
    inputTextView_->layer().cornerRadius = 5;
    inputTextView_->setMinNumberOfLines(1);
    inputTextView_->setMaxNumberOfLines(5);
    inputTextView_->setFont(oskit::ui::UIFont::systemFontOfSize(16));
    inputTextView_->setDelegate(std::weak_ptr<ElasticTextViewDelegate>(std::static_pointer_cast<ChatToolBar>(shared_from_this())));
    inputTextView_->setReturnKeyType(oskit::ui::UIReturnKeyType::send);
    inputTextView_->setBackgroundColor(oskit::ui::UIColor::clearColor());
    inputTextView_->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleWidth);
    inputTextView_->animateHeightChange = true;
    addSubview(inputTextView_);
}

void ChatToolBar::addLeftButtonItems(const std::vector<oskit::ui::UIView::Ptr>& views)
{
    double x = BUTTON_GAP;
    for (const auto& view : views) {
        CGRect placed = view->frame();
        placed.origin.x = x;
        view->setFrame(placed);
        view->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleTopMargin);
        addSubview(view);
        x += placed.size.width + BUTTON_GAP;
    }
    // What the buttons took is cut from the left. In a bar 320 wide, one button of 30 gives x = 8
    // + 30 + 8 = 46 and a field of 274.
    CGRect field = inputTextView_->frame();
    field.origin.x = x;
    field.size.width -= x;
    inputTextView_->setFrame(field);
}

void ChatToolBar::addRightButtonItems(const std::vector<oskit::ui::UIView::Ptr>& views)
{
    const double width = frame().size.width;
    double x = width - BUTTON_GAP;
    for (const auto& view : views) {
        CGRect placed = view->frame();
        x -= placed.size.width;
        placed.origin.x = x;
        view->setFrame(placed);
        view->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleTopMargin | oskit::ui::UIViewAutoresizingFlexibleLeftMargin);
        addSubview(view);
        x -= BUTTON_GAP;
    }
    // The right side costs width - x. With two buttons of 30 in a bar of 320, x ends at 236, so 84
    // goes and a field of 274 starting at 46 becomes 190, ending at 236.
    CGRect field = inputTextView_->frame();
    field.size.width -= width - x;
    inputTextView_->setFrame(field);
}

bool ChatToolBar::resignFirstResponder()
{
    endEditing(true);
    return true;
}

void ChatToolBar::sendText()
{
    // Holds the bar through the delegate call, which could otherwise release its last owner before
    // the field is cleared.
    auto keep = shared_from_this();
    // Text and quote are cleared only after this call, so the delegate can still read replyMsg()
    // for the message it sends.
    if (auto d = delegate()) d->chatToolBar_didSendText(*this, inputTextView_->text());
    inputTextView_->setText("");
    setReplyMsg(nullptr);
}

void ChatToolBar::setSignModel(bool signMode)
{
    inputTextView_->setPlaceholder(L(signMode ? "Please enter message to be sealed send" : "Please enter text..."));
}

void ChatToolBar::setReplyMsg(std::shared_ptr<XJMessage> message)
{
    replyMsg_ = std::move(message);
    if (!replyMsg_) {
        inputTextView_->setTipString(std::nullopt);
        return;
    }
    const auto& subject = replyMsg_->subject();
    // The quote shows the message's subject, or the sender's name when the subject is absent or
    // empty.
    inputTextView_->setTipString(subject && !subject->empty() ? subject : replyMsg_->fromName());
}

oskit::ui::UIView* ChatToolBar::hitTest(oskit::ui::CGPoint point)
{
    // The text view is tried before the usual search, so a touch inside it goes to it even if
    // another subview lies on top. A hidden field is passed over, which leaves the touch to the
    // views shown in its place.
    if (inputTextView_ && !inputTextView_->isHidden()) {
        const auto& internal = inputTextView_->internalTextView();
        const auto inInternal = internal->convertPoint_fromView(point, this);
        if (internal->pointInside(inInternal)) return internal.get();
    }
    return ToolBar::hitTest(point);
}

void ChatToolBar::elasticTextViewDidBeginEditing(ElasticTextView&)
{
    if (auto d = delegate()) d->chatToolBarDidBeginEditing(*this);
}

void ChatToolBar::elasticTextViewDidEndEditing(ElasticTextView&)
{
    if (auto d = delegate()) d->chatToolBarDidEndEditing(*this);
}

bool ChatToolBar::elasticTextView_shouldChangeTextInRange_replacementText(ElasticTextView&, oskit::ui::NSRange range,
                                                                          const std::string& text)
{
    // Delete with the caret at the very start drops the quote, and only the quote.
    if (text.empty() && range.location == 0 && range.length == 0 && replyMsg_) {
        setReplyMsg(nullptr);
        return false;
    }
    // Deleting in an empty field changes nothing, so the delegate is not asked.
    if (text.empty() && !inputTextView_->hasText()) return false;
    auto d = delegate();
    return !d || d->chatToolBarEditing_shouldChangeTextInRange_replacementText(*this, range, text);
}

void ChatToolBar::elasticTextView_willChangeHeight(ElasticTextView& view, float height)
{
    // The delta is measured from the frame as it stands at the call: 50 about to become 70 reports
    // 20.
    if (auto d = delegate()) d->chatToolBar_willChangeDeltaHeight(*this, height - view.frame().size.height);
}

void ChatToolBar::elasticTextViewDidChangeSelection(ElasticTextView& view)
{
    if (auto d = delegate()) d->chatToolBarEditing_elasticTextViewDidChangeSelection(*this, *view.internalTextView());
}

std::optional<bool> ChatToolBar::elasticTextViewShouldReturn(ElasticTextView&)
{
    // A blank text stays in the field unsent, though the answer is the same.
    if (!isBlank(inputTextView_->text())) sendText();
    return true;
}
