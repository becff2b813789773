#pragma once
// A date picker in a sheet at the bottom of the screen, with "Cancel" and "Done": Done hands the
// picked date to the caller; either closes the sheet.
#include <functional>
#include <memory>
#include <optional>

#include "oskit/ui/UIDatePicker.h"
#include "oskit/ui/UIViewController.h"

class DatePickerSheet : public oskit::ui::UIViewController {
    OSKIT_CLASS(DatePickerSheet, oskit::ui::UIViewController)

public:
    using Picked = std::function<void(double secondsSince1970)>;

    DatePickerSheet(double date, std::optional<double> latest, Picked picked);

    void loadView() override;
    const std::shared_ptr<oskit::ui::UIDatePicker>& picker() const { return picker_; }

private:
    void finish(bool done);

    double date_;
    std::optional<double> latest_;
    Picked picked_;
    std::shared_ptr<oskit::ui::UIDatePicker> picker_;
};
