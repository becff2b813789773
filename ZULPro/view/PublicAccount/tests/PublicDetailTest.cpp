// An account's detail signed in to the loopback company as bob: what the white list and the
// follow state show, following and unfollowing at once, and clearing the stored messages.
#include <gtest/gtest.h>

#include "IMSDK/model/XJMessage.h"
#include "ZULPro/view/PublicAccount/PublicDetailController.h"
#include "ZULPro/view/PublicAccount/PublicHistoryController.h"
#include "ZULPro/view/PublicAccount/service/PublicHelper.h"
#include "ZULPro/view/PublicAccount/resources/PublicAccountResources.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

// Each test runs as bob, user 10002. The tests change the account's white list and followers on
// the loopback server directly, then check what his screen makes of it.
class PublicDetailTest : public LoopbackCompanyFixture {
protected:
    void SetUp() override
    {
        LoopbackCompanyFixture::SetUp();
        ASSERT_TRUE(PublicAccountResources::writeInto(oskit::AppFolders::home() / "TestBundle"));
        ASSERT_NO_FATAL_FAILURE(logIn("bob", "10002"));
    }

    // Shows the detail of an account whose model does not set a follow state, so what the screen
    // reports later comes from the server. The intro is left empty, which gives its row the least
    // height. Returns null if the detail did not end up on top.
    PublicDetailController* openDetail(const std::string& id, const std::string& name)
    {
        PublicDetailModel account;
        account.account_id = id;
        account.account_name = name;
        account.account_intro = "";
        account.dept_name = "Sales";
        show(PublicDetailController::initWithPublicDetailModel(account));
        return dynamic_cast<PublicDetailController*>(top());
    }

    // Counts the footer's direct subviews, which holds as a count of buttons while the footer
    // contains nothing else: 0 off the white list, 1 when not following, 2 when following.
    static long buttonsIn(const oskit::ui::UIView& footer) { return static_cast<long>(footer.subviews().size()); }
};

TEST_F(PublicDetailTest, AUserOffTheWhiteListSeesNoButtonsEvenWhenFollowing)
{
    // Bob followed while on the white list and was taken off it since.
    auto& accounts = company.web().publicAccounts();
    // Bob has to be on the list for the follow itself, because the server refuses it to users who
    // are not; he is taken off again once it is recorded.
    accounts.setWhiteList("finance", {"10001", "10002"});
    bool followed = false;
    // Despite the method's name, status "1" makes the user follow the account, as the check on the
    // server below confirms.
    PublicHelper::shareInstance().cancelPublicAttentionStatusWithPublicID_andStatus_andFollowBlock(
        "finance", "1", [&](const Json::Value&) { followed = true; });
    ASSERT_TRUE(runUntil([&] { return followed; }));
    // The callback sets its flag whatever the answer says, so the server's own record is what
    // shows that the follow went through.
    ASSERT_TRUE(accounts.follows("10002", "finance"));
    accounts.setWhiteList("finance", {"10001"});
    auto* detail = openDetail("finance", "Finance Desk");
    ASSERT_NE(detail, nullptr);
    // Following is the state that turns true here, so it is the one to wait for. Being off the
    // white list still outweighs it: one section and an empty footer.
    ASSERT_TRUE(runUntil([&] { return detail->followStatus(); }));
    EXPECT_FALSE(detail->whiteStatus());
    EXPECT_EQ(detail->tableView()->numberOfSections(), 1);
    EXPECT_EQ(buttonsIn(*detail->footerView()), 0);
    EXPECT_EQ(detail->tableView()->rectForRowAtIndexPath({0, 0}).size.height, 44) << "an empty intro";
    drawScreen("PublicAccounts_detailNotWhite");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("publicaccounts_detailnotwhite"));
}

// Follows the screen through a full round: sections go 1, 2, 1 and footer buttons 1, 2, 1, with
// the server's record checked after each change.
TEST_F(PublicDetailTest, FollowingAndUnfollowingChangeTheScreenAtOnce)
{
    auto* detail = openDetail("news", "Company News");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(runUntil([&] { return detail->whiteStatus(); }));
    EXPECT_EQ(buttonsIn(*detail->footerView()), 1) << "Attention";
    ASSERT_TRUE(tapText("Attention"));
    // The flag turns without the screen being left and opened again; the section and button counts
    // right after it rely on the same update having redrawn the screen.
    ASSERT_TRUE(runUntil([&] { return detail->followStatus(); }));
    EXPECT_EQ(tipOn(*detail), "Operation successful");
    EXPECT_TRUE(company.web().publicAccounts().follows("10002", "news"));
    EXPECT_EQ(detail->tableView()->numberOfSections(), 2);
    EXPECT_EQ(buttonsIn(*detail->footerView()), 2);
    advance(2500);  // the tip goes by itself
    ASSERT_TRUE(tapText("Unfollow"));
    ASSERT_TRUE(runUntil([&] { return !detail->followStatus(); }));
    EXPECT_FALSE(company.web().publicAccounts().follows("10002", "news"));
    EXPECT_EQ(detail->tableView()->numberOfSections(), 1);
    EXPECT_EQ(buttonsIn(*detail->footerView()), 1);
}

// A followed account's detail: its intro and department, each beside its title, the intro's row
// as tall as its text, and "View history", which opens the history of this account.
TEST_F(PublicDetailTest, AFollowedAccountShowsItsRowsAndOpensItsOwnHistory)
{
    // The follow is made before the detail is opened, so the screen meets an account that is
    // already followed, not one that changes while it is shown.
    bool followed = false;
    PublicHelper::shareInstance().cancelPublicAttentionStatusWithPublicID_andStatus_andFollowBlock(
        "news", "1", [&](const Json::Value&) { followed = true; });
    ASSERT_TRUE(runUntil([&] { return followed; }));
    PublicDetailModel account;
    account.account_id = "news";
    account.account_name = "Company News";
    account.account_intro = "What happens across the company, every week, told by the people who make it happen.";
    account.dept_name = "Sales";
    account.is_follow = "1";
    show(PublicDetailController::initWithPublicDetailModel(account));
    auto* detail = dynamic_cast<PublicDetailController*>(top());
    ASSERT_NE(detail, nullptr);
    // The model already claims to be followed, but the rows also depend on the white list, which
    // the screen has to ask the server for.
    ASSERT_TRUE(runUntil([&] { return detail->whiteStatus() && detail->followStatus(); }));
    ASSERT_EQ(detail->tableView()->numberOfSections(), 2);
    window->layoutIfNeeded();
    for (const char* shown : {"Intro", "Member of", "Sales", "View history"})
        EXPECT_NE(oskit::ui::UITestDriver::findViewWithText(shown), nullptr) << shown;
    // 44 is the row's height for an empty intro, so anything above it shows that the row grew with
    // its text.
    EXPECT_GT(detail->tableView()->rectForRowAtIndexPath({0, 0}).size.height, 44) << "three lines of intro";
    drawScreen("PublicAccounts_detailFollowed");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("publicaccounts_detailfollowed"));

    ASSERT_TRUE(tapText("View history"));
    advance(500);
    auto* history = dynamic_cast<PublicHistoryController*>(top());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->accountid(), "news");
    // The app code is the account id behind the prefix "gzh:", so "news" becomes "gzh:news".
    // Stored messages are looked up by this code, the history on the server by the bare id.
    EXPECT_EQ(history->appcode(), "gzh:news");
    ASSERT_TRUE(runUntil([&] { return history->totalCount() > 0; })) << "the account's own blocks";
}

// Taken off the white list after the screen showed "Attention": the server refuses the follow
// and the screen stays as it was.
TEST_F(PublicDetailTest, ARefusedFollowSaysOperationFailedAndChangesNothing)
{
    auto* detail = openDetail("news", "Company News");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(runUntil([&] { return detail->whiteStatus(); }));
    // The list changes on the server while the screen still holds its earlier answer, so the
    // button stays and can be tapped. Only 10001 is left on it, and bob is 10002.
    company.web().publicAccounts().setWhiteList("news", {"10001"});
    ASSERT_TRUE(tapText("Attention"));
    ASSERT_TRUE(runUntil([&] { return tipOn(*detail) == "Operation failed"; })) << tipOn(*detail);
    EXPECT_FALSE(detail->followStatus());
    EXPECT_TRUE(detail->whiteStatus()) << "read again only when the screen appears";
    EXPECT_FALSE(company.web().publicAccounts().follows("10002", "news"));
    EXPECT_EQ(detail->tableView()->numberOfSections(), 1);
    EXPECT_EQ(buttonsIn(*detail->footerView()), 1) << "Attention";
}

TEST_F(PublicDetailTest, EmptyContentsDeletesTheAccountsMessagesAndRowOnlyWhenChosen)
{
    XJNormalMsg message;
    message.setId("m1");
    message.setType(XJMessage::MSGTYPE_AFFICHE());
    message.setAppcode("gzh:news");
    message.setDate("1");
    message.setFromID("gzh:news");
    message.setBody("<msg><app_code>gzh:news</app_code></msg>");
    XJDataHelper::insertNormalMsg(message);
    // The recent list has a row of its own for the account, written separately from the message.
    // The check after it makes sure the row exists, so that its absence at the end can only mean
    // it was deleted.
    XJDataHelper::updateRecentByNomalMsg_needCheckTime(message, false);
    ASSERT_NE(XJDataHelper::getRecentByID(std::string("gzh:news")), nullptr);
    auto* detail = openDetail("news", "Company News");
    ASSERT_NE(detail, nullptr);
    // Asks first and deletes nothing by itself. After Cancel both the message and the recent row
    // must still be there.
    detail->alertSelection();
    ASSERT_NO_FATAL_FAILURE(answer("Cancel"));
    EXPECT_EQ(XJDataHelper::getPublicContentsWithAppcode("gzh:news").size(), 1u);
    EXPECT_NE(XJDataHelper::getRecentByID(std::string("gzh:news")), nullptr);
    // The first question was closed by its answer, so it has to be asked again before "Empty
    // contents" can be chosen.
    detail->alertSelection();
    ASSERT_NO_FATAL_FAILURE(answer("Empty contents"));
    EXPECT_TRUE(XJDataHelper::getPublicContentsWithAppcode("gzh:news").empty());
    EXPECT_EQ(XJDataHelper::getRecentByID(std::string("gzh:news")), nullptr);
}

}  // namespace
