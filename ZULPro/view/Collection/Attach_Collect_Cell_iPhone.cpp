/*
 * Makes the card through BoardCell's factory and then sets its white, rounded look, so callers
 * only need to tag, fill and add it.
 */
#include "ZULPro/view/Collection/Attach_Collect_Cell_iPhone.h"

using namespace oskit::ui;

Attach_Collect_Cell_iPhone::Attach_Collect_Cell_iPhone(CGRect frame) : AttachCell_iPhone(frame) { setType(0); }

std::shared_ptr<Attach_Collect_Cell_iPhone> Attach_Collect_Cell_iPhone::card(CGRect frame)
{
    auto card = oskit::board::BoardCell::cell<Attach_Collect_Cell_iPhone>(frame);
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer().cornerRadius = 8;
    return card;
}
