#pragma once
// The About page: the app's icon, name and version and the copyright text; the version row leads
// to the update log.
#include <memory>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableView.h"

class AboutBoard_iPhone : public oskit::board::Board,
                          public oskit::ui::UITableViewDataSource,
                          public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(AboutBoard_iPhone, oskit::board::Board)

public:
    void onCreateViews() override;

    const std::vector<std::string>& titleArray() const { return titleArray_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    // The header's picture of the app's icon and the label of its name.
    const std::shared_ptr<oskit::ui::UIImageView>& logoView() const { return logoView_; }
    const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return nameLabel_; }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::shared_ptr<oskit::ui::UIView> header();
    std::shared_ptr<oskit::ui::UIView> footer() const;

    std::vector<std::string> titleArray_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<oskit::ui::UIImageView> logoView_;
    std::shared_ptr<oskit::ui::UILabel> nameLabel_;
};
