/*
 * Builds a dimmed full-screen view with a white panel at its foot, and leads both of the panel's
 * buttons into finish, which closes the sheet and may report the date. The picker exists only once
 * loadView has run, and finish reads the date from it.
 */
#include "ZULPro/view/me/DatePickerSheet.h"

#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
constexpr double sheetHeight = 260;
constexpr double barHeight = 44;
}  // namespace

DatePickerSheet::DatePickerSheet(double date, std::optional<double> latest, Picked picked)
    : date_(date), latest_(latest), picked_(std::move(picked))
{
    // Keeps the presenting screen visible behind this one, so that the 40% black of loadView dims
    // it.
    setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
}

void DatePickerSheet::loadView()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto dimmed = std::make_shared<UIView>(screen);
    dimmed->setBackgroundColor(UIColor::colorWithRGBHex(0x000000).colorWithAlphaComponent(0.4));
    // On a screen 667 high the panel starts at 667 - 260 = 407, and the picker gets the 260 - 44 =
    // 216 below the buttons.
    auto sheet = std::make_shared<UIView>(CGRectMake(0, screen.size.height - sheetHeight, screen.size.width, sheetHeight));
    sheet->setBackgroundColor(UIColor::whiteColor());
    const auto addButton = [&](const std::string& titleKey, double x, bool done) {
        auto button = UIButton::buttonWithType(UIButtonType::system);
        button->setFrame(CGRectMake(x, 0, 80, barHeight));
        button->setTitle_forState(SettingsBoardLook::localized(titleKey), UIControlStateNormal);
        button->addTarget_action_forControlEvents([this, done](UIControl&) { finish(done); }, UIControlEventTouchUpInside);
        sheet->addSubview(button);
    };
    addButton("Cancel", 0, false);
    addButton("Done", screen.size.width - 80, true);
    picker_ = std::make_shared<UIDatePicker>(CGRectMake(0, barHeight, screen.size.width, sheetHeight - barHeight));
    picker_->setDatePickerMode(UIDatePickerMode::date);
    picker_->setMaximumDate(latest_);
    picker_->setDate(date_);
    sheet->addSubview(picker_);
    dimmed->addSubview(sheet);
    setView(dimmed);
}

void DatePickerSheet::finish(bool done)
{
    // The date and the callback are copied out before the dismissal, so the call at the end needs
    // no member even if closing releases the sheet. After Cancel the copy is empty and is skipped.
    const double date = picker_->date();
    auto picked = done ? picked_ : Picked();
    dismissViewControllerAnimated_completion(true);
    if (picked) picked(date);
}
