#pragma once
// The Me tab's first board: the signed-in user's card (from the local store, re-read at each
// appearance) and the doors to the signature, the user's files, the favourites and the settings.
#include <memory>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"

class XJUser;

class MyMainBoard_iPhone : public oskit::board::Board,
                           public oskit::ui::UITableViewDataSource,
                           public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(MyMainBoard_iPhone, oskit::board::Board)

public:
    void onCreateViews() override;
    void onWillAppear() override;
    void onDeleteViews() override;

    void initData();
    void reloadView();

    const std::shared_ptr<XJUser>& user() const { return user_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                         oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    oskit::ui::CGFloat tableView_heightForFooterInSection(oskit::ui::UITableView& tableView, long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    void registerNotifications();
    // The account was signed in elsewhere, or its password changed elsewhere: the tab goes back
    // to its root a second later; telling the user and signing in again is the root board's work.
    void deviceOut();
    void pushFullScreen(const std::shared_ptr<oskit::ui::UIViewController>& screen);

    std::vector<std::string> titleArray_;
    std::vector<std::string> imageArray_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<XJUser> user_;
};
