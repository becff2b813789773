#pragma once
// One item of a favourite shown as a card: the chat's file card for a received file (icon, name,
// size, a status button that starts the download, progress while it runs). A tap on the card
// outside the button raises the "mask" signal of this class, on which the favourites screens open
// the attachment screen.
#include <memory>
#include <string>

#include "ZULPro/view/message/attach/AttachCell_iPhone.h"

class Attach_Collect_Cell_iPhone : public AttachCell_iPhone {
    OSKIT_CLASS(Attach_Collect_Cell_iPhone, AttachCell_iPhone)

public:
    explicit Attach_Collect_Cell_iPhone(oskit::ui::CGRect frame);

    // A card made and loaded, with the favourite rows' look.
    static std::shared_ptr<Attach_Collect_Cell_iPhone> card(oskit::ui::CGRect frame);

    // The chat card's template serves.
    std::string UIResourceName() const override { return AttachCell_iPhone::staticClassName(); }
};
