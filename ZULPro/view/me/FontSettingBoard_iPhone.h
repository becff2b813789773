/*
 * One object is board, data source and delegate of its table, so it supplies the rows and also
 * handles the tap on them.
 */
#pragma once
// The chat text size: small, standard or large, kept in the account's chat preferences.
#include <memory>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"

class FontSettingBoard_iPhone : public oskit::board::Board,
                                public oskit::ui::UITableViewDataSource,
                                public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(FontSettingBoard_iPhone, oskit::board::Board)

public:
    void onCreateViews() override;

    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    // Localisation keys in row order, filled when the views are created. The position of a key is
    // the value saved as the chat font, so reordering them changes what an already saved choice
    // means.
    std::vector<std::string> titleArray_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
