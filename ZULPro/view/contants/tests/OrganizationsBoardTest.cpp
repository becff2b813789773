// The organisation browser and contact picker over a stored organisation: the shared tree, the
// bread-crumb path, presence order, choosing and picking, the friend-verification rule, the
// search, and the screen as drawn.
#include <gtest/gtest.h>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/view/contants/BreadCrumbView.h"
#include "ZULPro/view/contants/DepartCell_iPhone.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;

class OrganizationsBoardTest : public ContactsBoardFixture {
protected:
    // Company "c" over: Head (h) with Sales (s) and R&D (r), R&D with Lab (l); users at each.
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        storeUnit("c", "Company", "");
        storeUnit("h", "Head", "c", 1);
        storeUnit("r", "R&D", "h", 2);
        storeUnit("s", "Sales", "h", 1);
        storeUnit("l", "Lab", "r");
        storeUnitUser("c", "u0", "Zed Top");
        storeUnitUser("h", "u2", "Bea", 2);
        storeUnitUser("h", "u1", "Abe", 2);
        storeUnitUser("h", "u3", "Cal", 1);
        storeUnitUser("r", "u4", "Dan");
        storeUnitUser("l", "u4", "Dan");  // in R&D and in its Lab: counted once
        storeUnitUser("l", "u5", "Eve");
        storeUnitUser("s", "u6", "Fay");
    }

    std::shared_ptr<XJOrganizationsBoard_iPhone> open(const std::string& orgID = "", bool select = false)
    {
        auto board = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
        board->setOrgID(orgID);
        board->setIsSelectMode(select);
        show(board);
        return board;
    }

    // Units "k0" to "k<depth-1>", each under the one before and the first under `top`, with
    // "Deep" (u10) in the last; answers the last unit's ID.
    static std::string storeChain(const std::string& top, int depth)
    {
        std::string parent = top;
        for (int n = 0; n < depth; ++n) {
            const std::string id = "k" + std::to_string(n);
            storeUnit(id, id, parent);
            parent = id;
        }
        storeUnitUser(parent, "u10", "Deep");
        return parent;
    }

    static std::vector<std::string> names(const XJOrganizationsBoard_iPhone::Users& users)
    {
        std::vector<std::string> shown;
        for (const auto& user : users) shown.push_back(user->name().value_or(""));
        return shown;
    }

    static std::vector<std::string> path(const XJOrganizationsBoard_iPhone& board)
    {
        std::vector<std::string> titles;
        for (std::int64_t i = 0; i < board.breadMenu()->itemCount(); ++i) {
            titles.push_back(board.breadMenu()->itemButton(i)->currentTitle());
        }
        return titles;
    }

    static void withFlags(std::int64_t flags) { LoginModel::sharedInstance()->loginInfo()->setCFlag(flags); }

    static void present(const std::string& userID, const std::string& status)
    {
        Json::Value info(Json::objectValue);
        info["userID"] = userID;
        info["status"] = status;
        info["platform"] = "1";
        oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), {}, info);
    }
};

TEST_F(OrganizationsBoardTest, TheTreeSkipsTheSingleTopUnitCountsEachUserOnceAndWalksItsPath)
{
    auto board = open();
    // The top unit's sub-units at the root, and the top unit's own users.
    ASSERT_EQ(board->orgList().size(), 1u);
    EXPECT_EQ(board->orgList()[0]->unitID(), "h");
    EXPECT_EQ(names(board->userList()), std::vector<std::string>{"Zed Top"});
    EXPECT_EQ(board->orgList()[0]->childUserCount(), 6);  // Dan once
    EXPECT_EQ(board->title(), "Contacts");

    board->enterDepart(board->orgList()[0]);
    // Departments by index; users by index, then name and id.
    ASSERT_EQ(board->orgList().size(), 2u);
    EXPECT_EQ(board->orgList()[0]->unitID(), "s");
    EXPECT_EQ(names(board->userList()), (std::vector<std::string>{"Cal", "Abe", "Bea"}));
    EXPECT_EQ(board->title(), "Head");
    tapRow(*board->tableView(), 1, 0);  // R&D
    tapRow(*board->tableView(), 0, 0);  // Lab
    EXPECT_EQ(path(*board), (std::vector<std::string>{"Contacts", "Head", "R&D", "Lab"}));
    EXPECT_EQ(board->departModel()->childUserCount(), 2);

    // Tapping the current entry does nothing; an earlier one goes back there.
    board->breadMenu()->itemButton(3)->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
    EXPECT_EQ(board->menuList().size(), 4u);
    board->breadMenu()->itemButton(1)->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
    EXPECT_EQ(path(*board), (std::vector<std::string>{"Contacts", "Head"}));
    board->goBack();
    EXPECT_EQ(board->menuList().size(), 1u);
    board->goBack();  // from the root the board leaves
    advance(500);
    EXPECT_EQ(top(), first.get());
}

TEST_F(OrganizationsBoardTest, OpenedOnADepartmentThePathLeadsThereAndCloseLeavesAtOnce)
{
    auto board = open("l");
    EXPECT_EQ(path(*board), (std::vector<std::string>{"Contacts", "Head", "R&D", "Lab"}));
    EXPECT_EQ(names(board->userList()), (std::vector<std::string>{"Dan", "Eve"}));
    const auto& left = board->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1]->title(), "Close");
    left[1]->performAction();
    advance(500);
    EXPECT_EQ(top(), first.get());

    // The tree is kept for the next board, also with a parent cycle added to the store since.
    storeUnit("x", "Loop", "y");
    storeUnit("y", "Pool", "x");
    auto again = open("r");
    EXPECT_EQ(path(*again), (std::vector<std::string>{"Contacts", "Head", "R&D"}));
}

TEST_F(OrganizationsBoardTest, AParentCycleAndADeepChainAreBuiltWithoutLoopingOrRecursing)
{
    storeUnit("a", "A", "b");  // a cycle under the top unit: b hangs under h and a, a under b
    storeUnit("b", "B", "h");
    storeUnitUser("a", "u9", "Ida");
    storeUnit("b2", "B2", "a");
    storeUnit("h", "Head again", "b2");  // h appears twice in the store: the first is kept
    // A chain deep enough that building it by recursion would need a frame per unit.
    constexpr int kDepth = 20000;
    ASSERT_TRUE(XJDataHelper::runInTransaction([&] {
        storeChain("s", kDepth);
        return true;
    }));
    auto board = open("k19999");
    EXPECT_EQ(board->departModel()->unitID(), "k19999");
    EXPECT_EQ(names(board->userList()), std::vector<std::string>{"Deep"});
    EXPECT_EQ(board->menuList().size(), static_cast<std::size_t>(kDepth + 3));
    const DepartModel* sales = board->menuList()[2];
    EXPECT_EQ(sales->unitID(), "s");
    EXPECT_EQ(sales->childUserCount(), 2);
}

// The shared tree alone at company depth: a chain of 100,000 units is built, searched, counted
// and dropped again, each without a stack frame per unit.
TEST_F(OrganizationsBoardTest, AChainOfAHundredThousandUnitsIsBuiltSearchedAndDroppedWithoutRecursing)
{
    constexpr int kDepth = 100000;
    ASSERT_TRUE(XJDataHelper::runInTransaction([&] {
        storeChain("s", kDepth);
        storeUnitUser("k50000", "u10", "Deep");  // placed twice in one branch: counted once
        return true;
    }));
    DepartModel& root = DepartModel::sharedInstance();
    DepartModel* deepest = root.loadTree("k99999");
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(root.findDepart("k99999"), deepest);
    EXPECT_EQ(deepest->childUserList().size(), 1u);
    EXPECT_EQ(root.findDepart("s")->childUserCount(), 2);  // Fay and Deep
    EXPECT_EQ(root.findDepart("h")->childUserCount(), 7);
    root.clear();
    EXPECT_TRUE(root.childOrgList().empty());
}

TEST_F(OrganizationsBoardTest, PresenceOrdersOnlineUsersFirstUnlessTheRightsSayNot)
{
    auto board = open("h");
    EXPECT_EQ(names(board->userList()), (std::vector<std::string>{"Cal", "Abe", "Bea"}));
    present("u2", "1");
    for (int i = 0; i < 20; ++i) {
        present("u1", "0");
        advance(40);
    }
    advance(10 + 400);
    EXPECT_EQ(names(board->userList()), (std::vector<std::string>{"Cal", "Abe", "Bea"}));  // not yet
    advance(100);
    EXPECT_EQ(names(board->userList()), (std::vector<std::string>{"Bea", "Cal", "Abe"}));
    window->layoutIfNeeded();
    auto* row = dynamic_cast<FriendCell_iPhone*>(
        board->tableView()->cellForRowAtIndexPath({1, 0})->contentView()->viewWithTag(100).get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status()->text(), "[Online]");

    withFlags(0x100);
    auto mixed = open("h");
    EXPECT_EQ(names(mixed->userList()), (std::vector<std::string>{"Cal", "Abe", "Bea"}));
}

TEST_F(OrganizationsBoardTest, MultiSelectKeepsTheOrderOfChoosingAndSkipsTheExcluded)
{
    auto board = open("h", true);
    std::vector<std::string> got;
    board->setSureBlock([&](const std::vector<std::string>& ids) { got = ids; });
    board->setNoSelectUsers(XJOrganizationsBoard_iPhone::Users{storeUser("u3", "Cal")});
    auto right = [&] { return board->navigationItem()->rightBarButtonItem(); };
    ASSERT_NE(right(), nullptr);
    EXPECT_FALSE(right()->isEnabled());
    EXPECT_EQ(board->title(), "Select contacts");
    tapRow(*board->tableView(), 1, 1);  // Abe
    tapRow(*board->tableView(), 2, 1);  // Bea
    tapRow(*board->tableView(), 0, 1);  // Cal: excluded
    tapRow(*board->tableView(), 1, 1);  // Abe again: off
    tapRow(*board->tableView(), 1, 1);  // and on, at the end
    EXPECT_EQ(board->selectedUserList(), (std::vector<std::string>{"u2", "u1"}));
    EXPECT_EQ(right()->title(), "OK(2)");
    EXPECT_TRUE(right()->isEnabled());

    // The row's check box shows the choice; the excluded row has none.
    window->layoutIfNeeded();
    auto rowAt = [&](long row) {
        return dynamic_cast<FriendCell_iPhone*>(
            board->tableView()->cellForRowAtIndexPath({1, row})->contentView()->viewWithTag(100).get());
    };
    EXPECT_TRUE(rowAt(0)->choose()->isHidden());
    EXPECT_TRUE(rowAt(1)->choose()->isSelected());
    const auto screen = drawScreen("organisation_multi_select");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("organisation_multi_select"));
    const auto tick = rowAt(1)->choose()->convertRect_toView(rowAt(1)->choose()->bounds(), nullptr);
    EXPECT_TRUE(screen_pixels::sameColour(screen_pixels::colourAt(*screen, {tick.midX(), tick.midY() - 6}),
                                          AppLook::blueColor()));

    // The check box itself chooses too.
    rowAt(2)->choose()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
    EXPECT_EQ(board->selectedUserList(), std::vector<std::string>{"u1"});
    board->confirm(board->selectedUserList());
    advance(500);
    EXPECT_EQ(got, std::vector<std::string>{"u1"});
    EXPECT_EQ(top(), first.get());
}

TEST_F(OrganizationsBoardTest, TheFriendVerificationRuleFollowsTheSecurityLevels)
{
    auto level = [](const std::string& id, std::optional<std::string> secLevel) {
        auto user = storeUser(id, id);
        user->setSecLevel(std::move(secLevel));
        XJDataHelper::updateUser(*user);
        return user;
    };
    auto board = open();
    struct Case {
        std::int64_t flags;
        std::optional<std::string> own, other;
        bool allowed;
    };
    const std::vector<Case> cases{
        {0xC00, "3", "1", false}, {0xC00, "3", "5", true},  {0xC00, "3", std::nullopt, true},
        {0xC00, "3", "3", true},  {0xC00, "3", "0", false}, {0xC00, "0", "1", false},
        {0xC00, std::nullopt, "0", true}, {0x800, "3", "1", true}, {0x400, "3", "1", true},
    };
    for (const auto& [flags, own, other, allowed] : cases) {
        withFlags(flags);
        level("u1", own);
        const auto user = level("t1", other);
        EXPECT_EQ(board->isAllowed(*user), allowed) << flags << " " << own.value_or("-") << " " << other.value_or("-");
    }
    // A friend is always allowed.
    XJRelation friendship;
    friendship.setType(XJRelation::TYPE_FRIENDGROUP());
    friendship.setParentID("default");
    friendship.setUserID("t2");
    XJDataHelper::insertRelation(friendship);
    withFlags(0xC00);
    level("u1", "3");
    auto fresh = open();
    EXPECT_TRUE(fresh->isAllowed(*level("t2", "1")));

    // A refused user tapped in the list is told why and not chosen.
    level("u2", "1");
    auto picker = open("h", true);
    const auto& users = picker->userList();
    const auto u2 = std::find_if(users.begin(), users.end(), [](const auto& user) { return user->ID() == "u2"; });
    ASSERT_NE(u2, users.end());
    tapRow(*picker->tableView(), static_cast<long>(u2 - users.begin()), 1);
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->message(),
              "You are not allowed to invite this user without friend verification from him/her");
    EXPECT_TRUE(picker->selectedUserList().empty());
}

TEST_F(OrganizationsBoardTest, TheSearchWaitsForTheTypingAndASinglePickHandsTheUserOver)
{
    auto board = open();
    board->setIsSingleMode(true);
    std::vector<std::string> got;
    board->setSureBlock([&](const std::vector<std::string>& ids) { got = ids; });
    auto& bar = *board->searchDisplay()->searchBar();
    bar.setText("e");
    board->searchDisplay()->searchBar_textDidChange(bar, "e");
    bar.setText("ev");
    board->searchDisplay()->searchBar_textDidChange(bar, "ev");
    advance(400);
    EXPECT_TRUE(board->searchResults().empty());
    advance(100);
    ASSERT_EQ(names(board->searchResults()), std::vector<std::string>{"Eve"});
    auto& results = *board->searchDisplay()->resultTable();
    EXPECT_EQ(results.numberOfSections(), 1);
    EXPECT_EQ(results.numberOfRowsInSection(0), 1) << "one row a user found, not the department's";
    tapRow(results, 0);
    EXPECT_FALSE(board->searchDisplay()->isActive());  // closed first
    advance(600);
    EXPECT_EQ(got, std::vector<std::string>{"u5"});
    advance(500);
    EXPECT_EQ(top(), first.get());

    // Browsing, a tap opens the profile; oneself is refused.
    auto browser = open("h");
    tapRow(*browser->tableView(), 0, 1);
    advance(500);
    auto* profile = dynamic_cast<UserDetailBoard_iPhone*>(top());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->ID(), "u3");

    // The results table has a row for each user found, whatever the department shows.
    stack->popBoardAnimated(false);
    advance(0);
    auto& browserBar = *browser->searchDisplay()->searchBar();
    browserBar.setText("a");
    browser->searchDisplay()->searchBar_textDidChange(browserBar, "a");
    advance(500);
    ASSERT_GT(browser->searchResults().size(), 3u);
    EXPECT_EQ(browser->searchDisplay()->resultTable()->numberOfRowsInSection(0),
              static_cast<long>(browser->searchResults().size()));
}

TEST_F(OrganizationsBoardTest, TheBreadCrumbBarDrawsLinksAndTheCurrentDepartment)
{
    storeUnit("w", "A department with a really long name", "r");
    auto board = open("w");
    const auto screen = drawScreen("organisation_bread_crumbs");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("organisation_bread_crumbs"));
    auto bar = board->breadMenu();
    ASSERT_EQ(bar->itemCount(), 4);
    // Links are at most 80 points of text plus the arrow's room; the current one may be wider.
    EXPECT_LE(bar->itemButton(0)->frame().size.width, 100);
    EXPECT_GT(bar->itemButton(3)->frame().size.width, 100);
    auto countColour = [&](oskit::ui::CGRect rect, const oskit::ui::UIColor& colour) {
        int found = 0;
        for (double y = rect.minY(); y < rect.maxY(); y += 0.5) {
            for (double x = rect.minX(); x < rect.maxX(); x += 0.5) {
                found += screen_pixels::sameColour(screen_pixels::colourAt(*screen, {x, y}), colour) ? 1 : 0;
            }
        }
        return found;
    };
    const auto link = bar->itemButton(1)->convertRect_toView(bar->itemButton(1)->bounds(), nullptr);
    const auto current = bar->itemButton(3)->convertRect_toView(bar->itemButton(3)->bounds(), nullptr);
    EXPECT_GT(countColour(link, oskit::ui::UIColor::colorWithRGBHex(0x5E97F5)), 10);
    EXPECT_EQ(countColour(current, oskit::ui::UIColor::colorWithRGBHex(0x5E97F5)), 0);
    EXPECT_EQ(bar->itemButton(3)->currentTitle(), "A department with a really long name");
}

TEST_F(OrganizationsBoardTest, EachCrumbsArrowStandsClearOfItsTitleAndThePathKeepsOffTheScreensEdge)
{
    storeUnit("c2", "Other", "");  // two top units: the path starts at "Contacts"
    storeUnit("m", "Research and Development Centre", "r");  // a link cut at its tail
    storeUnit("w", "A department with a really long name", "m");
    for (const std::string at : {"", "w"}) {
        auto board = open(at);
        window->layoutIfNeeded();
        auto bar = board->breadMenu();
        ASSERT_GE(bar->itemCount(), 1);
        EXPECT_EQ(bar->itemButton(0)->currentTitle(), "Contacts");
        const auto first = bar->itemButton(0)->titleLabel();
        EXPECT_FALSE(first->isTextTruncated()) << "the root reads in full";
        EXPECT_GE(first->convertRect_toView(first->drawnTextInkRect(), bar.get()).minX(), 8) << at;
        for (std::int64_t i = 0; i + 1 < bar->itemCount() || i == 0; ++i) {
            const auto item = bar->itemButton(i);
            const auto title = item->titleLabel()->convertRect_toView(item->titleLabel()->drawnTextInkRect(), item.get());
            const auto arrow = item->imageView()->frame();
            ASSERT_FALSE(item->imageView()->isHidden()) << i;
            EXPECT_GE(arrow.minX() - title.maxX(), 2) << item->currentTitle();
            EXPECT_LE(arrow.maxX(), item->bounds().maxX()) << item->currentTitle();
        }
        drawScreen(at.empty() ? "organisation_root_crumb" : "organisation_deep_crumbs");
        stack->popToBoard_animated(this->first.get(), false);
        advance(0);
    }
}

}  // namespace
