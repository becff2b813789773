/*
 * Declares a settings board that is its own table's data source and delegate. The rows come from
 * titleArray_, and both switches report to the single handler switchChanged.
 */
#pragma once
// Whether a new message plays the sound and vibrates, kept in the account's chat preferences.
#include <memory>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UITableView.h"

class NewMessageSettingBoard_iPhone : public oskit::board::Board,
                                      public oskit::ui::UITableViewDataSource,
                                      public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(NewMessageSettingBoard_iPhone, oskit::board::Board)

public:
    // The two tags must differ, since switchChanged has nothing else to tell the switches apart.
    static constexpr long soundTag = 100;
    static constexpr long vibrateTag = 101;

    void onCreateViews() override;

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;

private:
    void switchChanged(const oskit::ui::UISwitch& control);

    // The order matters: the cell code ties row 0 to the sound and the next row to the vibration.
    std::vector<std::string> titleArray_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
