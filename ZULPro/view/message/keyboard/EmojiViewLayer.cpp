/*
 * Paints the bubble picture and then the emoji over it, both at fixed places in the view's own
 * coordinates.
 */
#include "ZULPro/view/message/keyboard/EmojiViewLayer.h"

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"

using namespace oskit::ui;

EmojiViewLayer::EmojiViewLayer() : UIView(CGRectMake(0, 0, WIDTH, HEIGHT))
{
    // Touches go through the bubble to what lies beneath it.
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void EmojiViewLayer::drawRect(CGContext& context, CGRect) const
{
    if (const auto picture = UIImage::imageNamed("emoji_touch.png"))
        context.drawImage_inRect(*picture, CGRectMake(0, 0, WIDTH, HEIGHT));
    TextStyle style;
    style.font = UIFont::fontWithName_size("STHeitiSC-Light", 40);
    style.color = UIColor::whiteColor();
    style.alignment = NSTextAlignment::center;
    style.numberOfLines = 1;
    // The box runs from x 13 to 68, near the middle of 82.
    context.drawText_inRect(NSAttributedString(mEmoji_), CGRectMake(13, 10, 55, 55), style);
}
