// Public accounts signed in to the loopback company over real sockets: alice finds the news
// account in the directory and follows it, the account publishes and its article reaches her
// message screen as a card, she opens the article's page and shares it to bob, whose own
// connection receives the card. The history loads page by page, each block once.
#include <gtest/gtest.h>

#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/PublicAccount/AttentionViewCell.h"
#include "ZULPro/view/PublicAccount/PublicAllController.h"
#include "ZULPro/view/PublicAccount/PublicDetailController.h"
#include "ZULPro/view/PublicAccount/PublicHistoryController.h"
#include "ZULPro/view/PublicAccount/PublicListController.h"
#include "ZULPro/view/PublicAccount/PublicSingleViewCell.h"
#include "ZULPro/view/PublicAccount/PublicViewController.h"
#include "ZULPro/view/PublicAccount/PublicViewSignalDetailCell.h"
#include "ZULPro/view/PublicAccount/resources/PublicAccountResources.h"
#include "ZULPro/view/contants/GroupBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/web/WKWebView.h"
#include "testing/messaging/CompanyPeer.h"

namespace {

// Each test starts with alice, user 10001, signed in and the account resources written to the test
// bundle, so a test body can go straight to showing a screen.
class PublicAccountEndToEndTest : public LoopbackCompanyFixture {
protected:
    void SetUp() override
    {
        LoopbackCompanyFixture::SetUp();
        ASSERT_TRUE(PublicAccountResources::writeInto(oskit::AppFolders::home() / "TestBundle"));
        // A fatal failure inside a helper returns from that helper alone; the macro makes it end
        // the caller too, so no test runs on half a sign-in.
        ASSERT_NO_FATAL_FAILURE(logIn("alice", "10001"));
    }

    // Lets the virtual clock run on by 500 and lays the window out, so that a screen just opened
    // is on top and its rows can be read. The cast gives null when another kind of screen is
    // there, so callers assert the result before using it. The pointer does not keep the screen
    // alive.
    template <class Screen>
    Screen* topAs()
    {
        advance(500);
        window->layoutIfNeeded();
        return dynamic_cast<Screen*>(top());
    }
};

TEST_F(PublicAccountEndToEndTest, FollowReceiveOpenAndShareAnArticle)
{
    // Bob is connected before alice does anything, so the notices of what she shares later reach
    // an open connection.
    auto bob = std::make_unique<testkit::CompanyPeer>(company.host(), company.port());
    ASSERT_EQ(bob->signIn("bob", "demo", company.directory().domain, "1").cmdStatus, 0);

    auto list = oskit::board::Board::board<PublicListController>();
    show(list);
    ASSERT_TRUE(runUntil([&] { return list->dataArray().size() == 2; }));
    EXPECT_TRUE(list->followArray().empty());
    list->navigationItem()->rightBarButtonItem()->performAction();
    auto* directory = topAs<PublicAllController>();
    ASSERT_NE(directory, nullptr);
    ASSERT_TRUE(runUntil([&] { return directory->unFollowArray().size() == 2; }));
    // Section 0 holds the followed accounts and section 1 the others. Nothing is followed yet, so
    // section 0 is empty and both accounts are in section 1.
    EXPECT_EQ(directory->tableView()->numberOfRowsInSection(0), 0);
    drawScreen("PublicAccounts_directory");

    window->layoutIfNeeded();
    // An index path is {section, row}: this is the first account not yet followed. Once followed
    // it is read again at {0, 0}, and there its button is hidden.
    auto row = std::dynamic_pointer_cast<AttentionViewCell>(directory->tableView()->cellForRowAtIndexPath({1, 0}));
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->attentionBtn()->isHidden());
    ASSERT_TRUE(oskit::ui::UITestDriver::tap(*row->attentionBtn()));
    ASSERT_TRUE(runUntil([&] { return directory->followArray().size() == 1; }));
    // The screen's list and the server's record are checked separately, since a change in the list
    // alone would not prove that the follow was stored.
    EXPECT_TRUE(company.web().publicAccounts().follows("10001", "news"));
    EXPECT_EQ(directory->followArray()[0].account_intro, "What happens across the company, every week.") << "decoded";
    window->layoutIfNeeded();
    auto followed = std::dynamic_pointer_cast<AttentionViewCell>(directory->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(followed, nullptr);
    EXPECT_TRUE(followed->attentionBtn()->isHidden());

    ASSERT_NO_FATAL_FAILURE(tapRow(*directory->tableView(), 0, 0));
    auto* detail = topAs<PublicDetailController>();
    ASSERT_NE(detail, nullptr);
    // The second section needs both flags, being on the white list and following, so the test
    // waits for the two together before it counts sections.
    ASSERT_TRUE(runUntil([&] { return detail->whiteStatus() && detail->followStatus(); }));
    EXPECT_EQ(detail->tableView()->numberOfSections(), 2);
    drawScreen("PublicAccounts_detail");

    Json::Value article(Json::objectValue);
    article["article_id"] = "a1";
    article["article_title"] = "Canteen opens on Monday";
    article["article_intro"] = "New menu, longer hours.";
    article["article_cover"] = "[webserver]/ServiceAccount/covers/a1.png";
    // The server names the new block, and that id is kept because the article's address must carry
    // it further down.
    const std::string block = company.web().publicAccounts().publish("news", {article}, 0);
    // The article has to be in the local store before the message screen opens: the card count
    // after that is asserted at once, with no wait.
    ASSERT_TRUE(runUntil([&] { return XJDataHelper::getPublicContentsWithAppcode("gzh:news").size() == 1; }));

    ASSERT_TRUE(tapText("Enter Official Account"));
    auto* messages = topAs<PublicViewController>();
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(messages->dataArr().size(), 1u);
    EXPECT_EQ(messages->dataArr()[0]->publicmodel().ext->article_list[0].article_intro, "New menu, longer hours.");
    // The two menu buttons arrive after the screen is up, unlike the stored messages, so they are
    // waited for.
    ASSERT_TRUE(runUntil([&] { return messages->segviewArray().size() == 2; }));
    EXPECT_EQ(messages->title(), "Company News");

    auto card = std::dynamic_pointer_cast<PublicSingleViewCell>(messages->tableview()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(card, nullptr);
    auto articleRow = std::dynamic_pointer_cast<PublicViewSignalDetailCell>(card->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(articleRow, nullptr);
    ASSERT_TRUE(runUntil([&] { return articleRow->detailImageView()->image() != nullptr; })) << "the cover, from the web server";
    drawScreen("PublicAccounts_messages");
    // Row 0 of the card is the article row with the cover; selecting row 1 opens the same article.
    // The table's delegate method is called directly, so no touch has to hit the row.
    card->tableView_didSelectRowAtIndexPath(*card->tableView(), {0, 1});
    auto* page = topAs<WebBoard_iPhone>();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->url().find("account_id=news&article_id=a1&block_id=" + block + "&module=appliance"), std::string::npos);
    EXPECT_EQ(page->articleTitle(), "Canteen opens on Monday");
    EXPECT_EQ(page->appname(), "Company News");

    // The page offers its share menu; the article goes to bob as a link card. While the engine
    // loads, the virtual clock stands still: the load's time-out runs on it, and a busy machine
    // must not let it pass while the real engine is still at work.
    const auto untilPage = [&](const std::function<bool()>& done) {
        return sessiontest::pumpUntil([&] {
            if (!page->webView()->isLoading()) advance(20);
            return done();
        });
    };
    ASSERT_TRUE(untilPage([&] { return page->shareView() != nullptr && !page->webView()->isLoading(); }));
    std::shared_ptr<oskit::ui::UIImage> snapshot;
    // The image itself is not examined. Its arrival shows that the engine has something painted,
    // which the drawing of the screen two steps on depends on.
    page->webView()->takeSnapshot([&](std::shared_ptr<oskit::ui::UIImage> image) { snapshot = std::move(image); });
    ASSERT_TRUE(untilPage([&] { return snapshot != nullptr; }));
    drawScreen("PublicAccounts_article");
    // The picker below is handed nothing but bob's id, so his record must be in the local store
    // first.
    ASSERT_TRUE(runUntil([] { return !XJDataHelper::getUserByUserIDList({"10002"}).empty(); }));
    page->buttonAction(0);
    ASSERT_NO_FATAL_FAILURE(answer("All Contacts"));
    auto* picker = topAs<XJOrganizationsBoard_iPhone>();
    ASSERT_NE(picker, nullptr);
    // Stands in for ticking bob and pressing the confirm button; the alert that follows still has
    // to be answered before anything is sent.
    picker->confirm({"10002"});
    advance(500);
    ASSERT_NO_FATAL_FAILURE(answer("OK"));
    ASSERT_TRUE(runUntil([&] { return tipOn(*page) == "Send successfully"; }));
    // The notice is only an announcement. Its first and fifth parameters go back to the server in
    // a second request, and the answer to that carries the card.
    const auto notice = bob->next(XJCmdCode::CMD_NTE_MSG(), 5000);
    ASSERT_TRUE(notice);
    const auto fetched = bob->ask(testkit::CompanyPeer::frame(XJCmdCode::CMD_RCM(), {notice->params.at(0), "0", notice->params.at(4)}));
    ASSERT_TRUE(fetched);
    EXPECT_NE(fetched->content.find("<title>Canteen opens on Monday</title>"), std::string::npos);
    EXPECT_NE(fetched->content.find("<app_code>gzh:news</app_code>"), std::string::npos);
    EXPECT_EQ(fetched->params.at(1), "10001") << "sent as alice";
    // The link travels inside XML, so its ampersands arrive as &amp;. The uid and ssid
    // placeholders must still be unfilled: had alice's app filled them in before sending, bob
    // would open the page with her session.
    EXPECT_NE(fetched->content.find("uid=[uid]&amp;ssid=[ssid]&amp;account_id=news&amp;article_id=a1"), std::string::npos)
        << "bob's app fills in his own identity";

    // Then to her team: the group she chose last is the receiver, not bob, chosen before, and
    // bob gets it as her message to the group.
    ASSERT_TRUE(runUntil([] { return XJDataHelper::getGroupByID("g200") != nullptr; }));
    // The same page shares a second time, so a receiver kept from the first share would show up
    // here.
    page->buttonAction(0);
    ASSERT_NO_FATAL_FAILURE(answer("Groups"));
    auto* groups = topAs<GroupBoard_iPhone>();
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(groups->isSelectMode());
    // She has exactly one group, which is why row {0, 0} in the next step can be nothing but her
    // team.
    ASSERT_EQ(groups->myOwnerGroupList().size(), 1u);
    ASSERT_NO_FATAL_FAILURE(tapRow(*groups->tableView(), 0, 0));
    advance(500);
    // Choosing a group closes the group screen, and the question about forwarding appears over the
    // article page, which does the sending.
    EXPECT_EQ(top(), static_cast<oskit::board::Board*>(page));
    auto* confirm = presentedAlert();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message().value_or(""), "Are you sure to forward this message to Loopback Team?");
    ASSERT_NO_FATAL_FAILURE(answer("OK"));
    ASSERT_TRUE(runUntil([&] { return tipOn(*page) == "Send successfully"; }));
    const auto groupNotice = bob->next(XJCmdCode::CMD_NTE_GMSG(), 5000);
    ASSERT_TRUE(groupNotice);
    EXPECT_EQ(groupNotice->params.at(0), "g200");
    EXPECT_EQ(groupNotice->params.at(3), "10001");
    // A group message is fetched by the group's id together with the notice's third and seventh
    // parameters, unlike the private one above.
    const auto inGroup = bob->ask(testkit::CompanyPeer::frame(
        XJCmdCode::CMD_GRM(), {"g200", groupNotice->params.at(2), groupNotice->params.at(6)}));
    ASSERT_TRUE(inGroup);
    EXPECT_NE(inGroup->content.find("<title>Canteen opens on Monday</title>"), std::string::npos);
    // The notice of the first share was already taken from the connection, so another private
    // notice here would mean the second share went to bob as well. Waiting 200 gives it time to
    // arrive.
    EXPECT_FALSE(bob->next(XJCmdCode::CMD_NTE_MSG(), 200)) << "nothing more reached bob alone";
}

// The account has twelve blocks and a page holds five, so the list grows 5, 10, 12 and the third
// page is a short one.
TEST_F(PublicAccountEndToEndTest, HistoryLoadsFiveBlocksAtATimeAndNeverTwice)
{
    auto history = PublicHistoryController::initWithPublicIcon_andApp_name_andAppIntro_andPublishID(
        "[webserver]/ServiceAccount/icons/news.png", "Company News", "Weekly news", "news");
    history->setAccountid("news");
    history->setAppcode("gzh:news");
    show(history);
    // A second drag while the first page is on its way asks nothing more.
    history->loadWebData();
    ASSERT_TRUE(runUntil([&] { return history->totalCount() == 12; }));
    // By now the first page is in. These extra turns give the answer to a doubled request time to
    // arrive, and the list must still hold 5 blocks and not 10.
    for (int n = 0; n < 20; ++n) advance(20);
    EXPECT_EQ(history->modelArray().size(), 5u);
    // The user pulls the list up past its last row.
    window->layoutIfNeeded();
    ASSERT_TRUE(oskit::ui::UITestDriver::scroll(*history->tableView(), 0, -5000));
    ASSERT_TRUE(runUntil([&] { return history->modelArray().size() == 10; }));
    history->loadWebData();
    ASSERT_TRUE(runUntil([&] { return history->modelArray().size() == 12; }));
    // With all 12 of 12 blocks loaded the footer says there is nothing more to pull.
    EXPECT_EQ(history->footer()->state(), oskit::ui::UIPullRefreshState::noMoreData);
    // A set drops repeats, so twelve ids among twelve entries prove that no block came twice.
    // Blocks without an id would all fall together as the empty string and lower the count.
    std::set<std::string> blocks;
    for (const auto& block : history->modelArray()) blocks.insert(block.block_id.value_or(""));
    EXPECT_EQ(blocks.size(), 12u);
    EXPECT_EQ(history->tableView()->numberOfSections(), 12);
    drawScreen("PublicAccounts_history");

    // Each block is a section of its own and the newest comes first, so section 11 is the last of
    // the twelve and opens the oldest one, block 1.
    history->tableView_didSelectRowAtIndexPath(*history->tableView(), {11, 0});
    auto* page = topAs<WebBoard_iPhone>();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->url().find("account_id=news&article_id=w1&block_id=1&"), std::string::npos) << page->url();
    EXPECT_EQ(page->desc(), "The week in short.");
}

TEST_F(PublicAccountEndToEndTest, ABlockPublishedWhileTheHistoryIsReadDoesNotStopTheLaterPages)
{
    auto history = PublicHistoryController::initWithPublicIcon_andApp_name_andAppIntro_andPublishID("", "Company News", "", "news");
    show(history);
    ASSERT_TRUE(runUntil([&] { return history->modelArray().size() == 5; }));
    Json::Value article(Json::objectValue);
    article["article_id"] = "late";
    article["article_title"] = "Published meanwhile";
    ASSERT_FALSE(company.web().publicAccounts().publish("news", {article}, 0).empty());
    // Page 2 now starts with the last block of page 1.
    history->loadWebData();
    // Thirteen blocks now exist. Page 2 covers places 6 to 10, and the block at place 6 was at
    // place 5 when page 1 was read, so four of the five are new: 5 + 4 = 9.
    ASSERT_TRUE(runUntil([&] { return history->modelArray().size() == 9; }));
    history->loadWebData();
    // Page 3 covers places 11 to 13 and adds three: 9 + 3 = 12. The late block stands at place 1,
    // ahead of what is still being read, so it is not among them.
    ASSERT_TRUE(runUntil([&] { return history->modelArray().size() == 12; })) << "the oldest blocks are reached";
    std::set<std::string> blocks;
    for (const auto& block : history->modelArray()) blocks.insert(block.block_id.value_or(""));
    EXPECT_EQ(blocks.size(), 12u);
    // Block 1 is the oldest, so finding it shows that the reading got to the very end.
    EXPECT_EQ(blocks.count("1"), 1u);
}

TEST_F(PublicAccountEndToEndTest, AHistoryPageThatGetsNoAnswerCanBeAskedAgain)
{
    // Stopped after the sign-in done by SetUp and before the screen is shown, so the first request
    // for a page is already the one that fails.
    company.web().stop();
    auto history = PublicHistoryController::initWithPublicIcon_andApp_name_andAppIntro_andPublishID("", "Company News", "", "news");
    show(history);
    const auto failureTip = [&] {
        const auto tip = oskit::ui::UITipsView::currentInView(*window);
        return tip && tip->text() == "Request failed";
    };
    ASSERT_TRUE(runUntil(failureTip));
    // The footer goes back to idle, not to noMoreData: a failed page says nothing about whether
    // more blocks exist, and a further drag must be able to ask.
    EXPECT_EQ(history->footer()->state(), oskit::ui::UIPullRefreshState::idle);
    // The first tip is taken away so that the next wait can be met only by a tip from the second
    // request.
    oskit::ui::UITipsView::dismissInView(*window);
    history->loadWebData();
    ASSERT_TRUE(runUntil(failureTip)) << "the drag asks again";
    EXPECT_TRUE(history->modelArray().empty());
}

}  // namespace
