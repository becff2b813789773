#pragma once
// The organisation browser, which is also the app's contact picker. It walks the shared
// department tree with a bread-crumb path, orders each department's users by presence, finds
// users of the whole organisation by a search, and applies the friend-verification rule. Browse
// (a tap opens the user's profile), multi-select (checked users' ids go to the sure block on "OK")
// or single pick (the tapped user's id goes to the sure block at once); each use makes a new board.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/contants/BreadCrumbView.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class DepartModel;
class ListSearchDisplay;
class XJUser;

class XJOrganizationsBoard_iPhone : public oskit::board::Board,
                                    public oskit::ui::UITableViewDataSource,
                                    public oskit::ui::UITableViewDelegate,
                                    public BreadCrumbViewDataSource,
                                    public BreadCrumbViewDelegate {
    OSKIT_CLASS(XJOrganizationsBoard_iPhone, oskit::board::Board)

public:
    using Users = std::vector<std::shared_ptr<XJUser>>;
    using SureBlock = std::function<void(const std::vector<std::string>& userIDs)>;

    static constexpr long CELL_TAG = 100;
    static constexpr double ROW_HEIGHT = 55;
    static constexpr double BREAD_HEIGHT = 40;
    static constexpr std::int64_t SEARCH_DELAY_MS = 500;
    static constexpr std::int64_t RESORT_DELAY_MS = 500;

    ~XJOrganizationsBoard_iPhone() override;

    bool isSelectMode() const { return isSelectMode_; }
    void setIsSelectMode(bool on) { isSelectMode_ = on; }
    bool isSingleMode() const { return isSingleMode_; }
    void setIsSingleMode(bool on) { isSingleMode_ = on; }
    void setNoSelectUsers(std::optional<Users> users) { noSelectUsers_ = std::move(users); }
    void setSureBlock(SureBlock block) { sureBlock_ = std::move(block); }
    void setOrgID(std::string orgID) { orgID_ = std::move(orgID); }
    const std::vector<std::string>& selectedUserList() const { return selectedUserList_; }

    void onCreateViews() override;
    void onWillAppear() override;
    void onDeleteViews() override;

    // The users confirmed: the sure block gets their ids and the board goes back.
    void confirm(const std::vector<std::string>& userIDs);

    // The friend-verification rule: a friend, or a user the security levels do not restrict.
    bool isFriendOrNotWithUser(const XJUser& user);
    bool isAllowed(const XJUser& user);

    // Table views.
    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    // Bread-crumb bar.
    std::int64_t numberOfItemsForMenu() override;
    std::string horizMenu_titleForItemAtIndex(std::int64_t index) override;
    oskit::ui::UIColor backgroundColorForMenu() override;
    void horizMenu_itemSelectedAtIndex(std::int64_t index) override;

    // Going up one level (Back); at the root the board leaves.
    void goBack();
    void enterDepart(DepartModel* node);

    DepartModel* departModel() const { return departModel_; }
    const std::vector<DepartModel*>& menuList() const { return menuList_; }
    const std::vector<DepartModel*>& orgList() const { return orgList_; }
    const Users& userList() const { return userList_; }
    const Users& searchResults() const { return searchResults_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<BreadCrumbView>& breadMenu() const { return breadMenu_; }
    const std::shared_ptr<ListSearchDisplay>& searchDisplay() const { return searchDisplay_; }

private:
    std::weak_ptr<XJOrganizationsBoard_iPhone> weakSelf();
    void createBreadMenu();
    void createTableAndSearch();
    void observePresence();
    void initData();
    void showDepart(DepartModel* node);
    void reDefineOrgID();
    void getUserState();
    void sortOrgList();
    void sortUserList();
    void setupNavigationBar();
    void searchUsers(const std::string& text);
    void tapUser(oskit::ui::UITableView& tableView, const std::shared_ptr<XJUser>& user, long row);
    void chooseTapped(oskit::ui::UIResponder* button);
    void toggleChosen(const std::string& userID);
    void selectOrChatWithUser(const std::shared_ptr<XJUser>& user);
    bool isNoSelectUser(const XJUser& user) const;
    void showPrompt(const std::string& message);
    void leave();

    bool isSelectMode_ = false;
    bool isSingleMode_ = false;
    std::optional<Users> noSelectUsers_;
    SureBlock sureBlock_;
    std::string orgID_;
    std::vector<std::string> selectedUserList_;

    DepartModel* departModel_ = nullptr;
    std::vector<DepartModel*> menuList_;
    std::vector<DepartModel*> orgList_;
    Users userList_;
    Users searchResults_;
    std::optional<Users> allFriends_;
    bool isLoadData_ = false;

    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<ListSearchDisplay> searchDisplay_;
    std::shared_ptr<BreadCrumbView> breadMenu_;
};
