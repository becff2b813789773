/*
 * Prepares a board as a read-only text page and returns the text view for the caller to fill. The
 * board's class name is the layout key, so each board class can have a layout of its own.
 */
#include "ZULPro/view/me/InfoTextPage.h"

#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/board/ViewTemplate.h"

namespace {

constexpr const char* kLayoutFolder = "me";
constexpr const char* kLayout = R"({"views": [{"name": "desc", "class": "UITextView", "frame": [0, 0, 375, 603],
  "autoresizing": ["flexibleWidth", "flexibleHeight"]}], "size": [375, 603]})";

}  // namespace

std::shared_ptr<oskit::ui::UITextView> InfoTextPage::build(oskit::board::Board& board, const std::string& titleKey)
{
    SettingsBoardLook::applyTo(board, titleKey);
    board.showNavigationBarAnimated(false);
    const std::string name = board.className();
    auto layout = oskit::board::ViewTemplate::named(kLayoutFolder, name);
    if (!layout) {
        layout = oskit::board::ViewTemplate::fromJSON(kLayout);
        // Registered so that the next page of this class can look the layout up.
        oskit::board::ViewTemplate::registerTemplate(name, layout);
    }
    auto views = layout->buildInto(*board.view());
    auto desc = std::dynamic_pointer_cast<oskit::ui::UITextView>(views["desc"]);
    if (desc) desc->setEditable(false);
    // Null when the layout has no "desc" or it is not a text view.
    return desc;
}
