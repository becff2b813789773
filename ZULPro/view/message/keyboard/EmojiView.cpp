/*
 * Draws one emoji in the middle of its cell and takes no touches itself, so the keyboard behind it
 * gets them and works out the emoji from the point.
 */
#include "ZULPro/view/message/keyboard/EmojiView.h"

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

EmojiView::EmojiView(CGRect frame, std::string emoji) : UIView(frame), mEmoji_(std::move(emoji))
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void EmojiView::drawRect(CGContext& context, CGRect) const
{
    TextStyle style;
    style.font = UIFont::systemFontOfSize(17);
    style.alignment = NSTextAlignment::center;
    style.numberOfLines = 1;
    const CGRect box = bounds();
    const double lineHeight = style.font.lineHeight();
    // A box one line high is centred by hand: a 20-point line in a 40-point cell starts at y = 10.
    context.drawText_inRect(NSAttributedString(mEmoji_),
                            CGRectMake(0, (box.size.height - lineHeight) / 2, box.size.width, lineHeight), style);
}
