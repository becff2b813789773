/*
 * Turns a connection state number into a title text and a spinner that is either running or
 * hidden. A binding that changes the number looks up its entry in kStates, updates both views and
 * asks for a layout, which then places the text according to whether the spinner is running.
 */
#include "ZULPro/view/message/NetWorkStatusView_iPhone.h"

#include <array>
#include <optional>

#include "oskit/board/ViewTemplate.h"
#include "oskit/foundation/Localization.h"

namespace {

struct StateLook {
    const char* text;
    bool spinning;
};

// Indexed by the state number, so the order must match the constants in the header.
constexpr std::array<StateLook, 4> kStates{{
    {"Not connected", false},
    {"Connecting", true},
    {"Getting message...", true},
    {"Message", false},
}};

const char* const bannerTemplate = R"({
  "size": [160, 40],
  "views": [
    {"name": "indicator", "class": "UIActivityIndicatorView", "frame": [0, 10, 20, 20]},
    {"name": "status", "class": "UILabel", "frame": [20, 0, 140, 40], "font": 17, "bold": true,
     "color": "#FFFFFF"}
  ]})";

std::optional<int> stateOf(const std::any& data)
{
    const auto* state = std::any_cast<int>(&data);
    return state ? std::optional<int>(*state) : std::nullopt;
}

}  // namespace

NetWorkStatusView_iPhone::NetWorkStatusView_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), bannerTemplate);
}

void NetWorkStatusView_iPhone::load()
{
    indicator_ = viewNamed<oskit::ui::UIActivityIndicatorView>("indicator");
    status_ = viewNamed<oskit::ui::UILabel>("status");
    indicator_->setHidesWhenStopped(true);
    indicator_->startAnimating();
}

// Compares the decoded numbers, so two values that aren't ints count as equal.
bool NetWorkStatusView_iPhone::dataWillChange(const std::any& newData) { return stateOf(newData) != stateOf(data()); }

void NetWorkStatusView_iPhone::dataDidChanged()
{
    const auto state = stateOf(data());
    // Checked before indexing; a missing or out-of-range state keeps the current look.
    if (!state || *state < 0 || *state >= static_cast<int>(kStates.size())) return;
    const StateLook& look = kStates[static_cast<std::size_t>(*state)];
    if (look.spinning) {
        indicator_->startAnimating();
    } else {
        // Also hides the spinner, because load set hidesWhenStopped.
        indicator_->stopAnimating();
    }
    status_->setText(oskit::Localization::localizedString(look.text));
    relayout();
}

void NetWorkStatusView_iPhone::layoutSubviews()
{
    BoardCell::layoutSubviews();
    if (!indicator_ || !status_) return;
    const oskit::ui::CGRect bounds = this->bounds();
    // While spinning, the text starts at the spinner's right edge: at the default width of 160, x
    // is 20 and 140 remain. Otherwise it is centred over the full width.
    if (indicator_->isAnimating()) {
        const double left = indicator_->frame().maxX();
        status_->setFrame({left, 0, bounds.size.width - left, bounds.size.height});
        status_->setTextAlignment(oskit::ui::NSTextAlignment::left);
    } else {
        status_->setFrame(bounds);
        status_->setTextAlignment(oskit::ui::NSTextAlignment::center);
    }
}
