#pragma once
// The "More" page of a profile: name, gender and birthday, and under the viewing rights the
// office phone (dialled on a tap) and e-mail address (a mail started after a question). The
// details are asked again on every appearance; a reply about another user is ignored. Main
// thread only.

#include <memory>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class XJUser;

class UserMoreDetailBoard_iPhone : public oskit::board::Board,
                                   public oskit::ui::UITableViewDataSource,
                                   public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(UserMoreDetailBoard_iPhone, oskit::board::Board)

public:
    UserMoreDetailBoard_iPhone();
    ~UserMoreDetailBoard_iPhone() override;

    void setUser(std::shared_ptr<XJUser> user) { user_ = std::move(user); }
    const std::shared_ptr<XJUser>& user() const { return user_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    // The birthday text (microseconds since 1970) as "yyyy-MM-dd" in UTC.
    static std::string birthdayText(const std::optional<std::string>& birthday);

    void onCreateViews() override;
    void onWillAppear() override;
    void onDeleteViews() override;

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                       long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::weak_ptr<UserMoreDetailBoard_iPhone> weakSelf();
    void onGetUserInfo(const XJUser& fetched);
    void askToMail(const std::string& address);

    std::vector<std::vector<std::string>> titleArray_;
    bool tableViewTap_ = false;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<XJUser> user_;
};
