#pragma once
// The signed-in user's choice of a main department among their own: one row per department,
// the current one ticked; a tap sends the changed record to the server, which confirms it
// (success tip, then back) or refuses it (its error shown, the screen stays). Main thread only.

#include <memory>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class XJOrganize;
class XJUser;

class ChangeDeptController : public oskit::board::Board,
                             public oskit::ui::UITableViewDataSource,
                             public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(ChangeDeptController, oskit::board::Board)

public:
    static constexpr std::int64_t RESULT_DELAY_MS = 20;
    static constexpr std::int64_t CLOSE_DELAY_MS = 1000;

    ~ChangeDeptController() override;

    void setUser(std::shared_ptr<XJUser> user) { user_ = std::move(user); }
    const std::shared_ptr<XJUser>& user() const { return user_; }
    const std::vector<std::shared_ptr<XJOrganize>>& orgArr() const { return orgArr_; }
    const std::shared_ptr<XJOrganize>& mainDept() const { return mainDept_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    void onCreateViews() override;
    void onSetUserInfo(const std::any& object);
    void actionBack();

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::weak_ptr<ChangeDeptController> weakSelf();

    std::shared_ptr<XJUser> user_;
    std::vector<std::shared_ptr<XJOrganize>> orgArr_;
    std::shared_ptr<XJOrganize> mainDept_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
