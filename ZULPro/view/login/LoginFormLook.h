#pragma once
// What the sign-in forms share: a fixed table of rows whose cells hold the form's own fields, and
// the blue button under it.

#include <functional>
#include <memory>
#include <string>

#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewCell.h"

class LoginFormLook {
public:
    // A plain table that does not scroll, with single-line separators on a clear background.
    template <class Owner>
    static std::shared_ptr<oskit::ui::UITableView> formTable(oskit::ui::CGRect frame, const std::shared_ptr<Owner>& owner)
    {
        auto table = makeFormTable(frame);
        table->setDataSource(owner);
        table->setDelegate(owner);
        return table;
    }

    // A cell of the identifier without selection look, emptied of the views another row put in
    // it; with keepTextLabel the cell's own text label stays.
    static std::shared_ptr<oskit::ui::UITableViewCell> formCell(oskit::ui::UITableView& table, const std::string& identifier,
                                                                bool keepTextLabel = false);

    // The footer of the given height holding the blue button (16, 24, width − 32, 37).
    static std::shared_ptr<oskit::ui::UIView> footerWithButton(oskit::ui::CGFloat width, oskit::ui::CGFloat height,
                                                               const std::string& title, std::function<void()> action);

private:
    static std::shared_ptr<oskit::ui::UITableView> makeFormTable(oskit::ui::CGRect frame);
};
