#include "ZULPro/view/message/chat/cells/ReplayLabel_iPhone.h"

#include "oskit/ui/CGContext.h"

using namespace oskit::ui;

void ReplayLabel_iPhone::drawRect(CGContext& context, CGRect rect) const
{
    UIRichLabel::drawRect(context, rect);
    TextStyle mark;
    // The heaviest system face there is, five points larger than the text.
    mark.font = UIFont::boldSystemFontOfSize(font().pointSize() + 5);
    mark.color = textColor();
    context.drawText_inRect(NSAttributedString(QUOTE_MARK), CGRectMake(0, 2, 15, 15), mark);
}
