/*
 * Builds an icon and two text lines once, then positions and colours them anew for each row. The
 * owner adds them to its content view a single time and calls place whenever the bubble's frame or
 * direction changes. The views are shared pointers, so a copy of the struct refers to the same
 * views.
 */
#include "ZULPro/view/message/chat/cells/MessageCardViews.h"

#include "oskit/ui/UIFont.h"
#include "oskit/ui/UITapGestureRecognizer.h"

using namespace oskit::ui;

namespace {

std::shared_ptr<UILabel> cardLine(double pointSize, long tag)
{
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(pointSize));
    // Tags 7 and 8 stay under 100, where the tags of views added for a single row begin.
    label->setTag(tag);
    label->setNumberOfLines(0);
    label->setOpaque(false);
    label->setClipsToBounds(true);
    label->layer().cornerRadius = 3;
    return label;
}

}  // namespace

MessageCardViews::MessageCardViews()
    : icon(std::make_shared<UIImageView>()), firstLine(cardLine(14, 7)), secondLine(cardLine(12, 8))
{
}

void MessageCardViews::addTo(UIView& contentView) const
{
    contentView.addSubview(icon);
    contentView.addSubview(firstLine);
    contentView.addSubview(secondLine);
}

void MessageCardViews::place(CGRect content, bool outgoing) const
{
    const double x = content.minX() + (outgoing ? 0 : 5);
    icon->setFrame(CGRectMake(x + 10, content.minY() + 13.5, 70, 70));
    const double linesX = icon->frame().maxX() + 5;
    firstLine->setFrame(CGRectMake(linesX, content.minY() + 13.5, content.size.width - 105, 35));
    secondLine->setFrame(CGRectMake(linesX, content.minY() + 48.5, content.size.width - 105, 35));
    const UIColor color = outgoing ? UIColor::whiteColor() : UIColor::blackColor();
    firstLine->setTextColor(color);
    secondLine->setTextColor(color);
}

// Call it once per card: each call adds another recognizer to every view, and one tap would then
// run several actions. Each view has its own recognizer with its own copy of the action.
void MessageCardViews::tappable(const std::function<void()>& action) const
{
    for (UIView* view : {static_cast<UIView*>(icon.get()), static_cast<UIView*>(firstLine.get()),
                         static_cast<UIView*>(secondLine.get())}) {
        view->setUserInteractionEnabled(true);
        view->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([action](UIGestureRecognizer&) { action(); }));
    }
}
