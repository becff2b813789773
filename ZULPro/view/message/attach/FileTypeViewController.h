#pragma once
// "My files" of the Me tab: a short grouped list leading to the three places where the user
// finds files: a chat with the user's own account (files sent there reach the user's computer),
// the files received in chats, and the files kept on the device.
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UITableView.h"
#include "oskit/ui/UIViewController.h"

class FileTypeViewController : public oskit::ui::UIViewController,
                               public oskit::ui::UITableViewDataSource,
                               public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(FileTypeViewController, oskit::ui::UIViewController)

public:
    static constexpr const char* CELL_IDENTIFIER = "fileTypeTableviewCell";
    static constexpr double HEADER_HEIGHT = 20;

    void viewDidLoad() override;
    oskit::ui::UIStatusBarStyle preferredStatusBarStyle() const override;

    void preLoad();
    void sendFileToPC();

    const std::vector<std::vector<std::string>>& titleArray() const { return titleArray_; }
    const std::vector<std::vector<std::string>>& imageArray() const { return imageArray_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                        long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    void push(const std::shared_ptr<oskit::ui::UIViewController>& controller);

    std::vector<std::vector<std::string>> titleArray_;
    std::vector<std::vector<std::string>> imageArray_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
