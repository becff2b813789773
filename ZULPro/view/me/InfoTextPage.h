#pragma once
// The layout of the update log and user agreement pages, taken from the framework's layout
// resource named after the board: one text view, "desc". Without a resource file the app's own
// layout stands in: the text view filling the board.
#include <memory>

#include "oskit/board/Board.h"
#include "oskit/ui/UITextView.h"

class InfoTextPage {
public:
    // Grey background, the localised title, the navigation bar shown and the layout built; the
    // layout's "desc" text view.
    static std::shared_ptr<oskit::ui::UITextView> build(oskit::board::Board& board, const std::string& titleKey);
};
