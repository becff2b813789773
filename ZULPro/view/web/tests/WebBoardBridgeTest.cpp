#include <gtest/gtest.h>

#include "IMSDK/network/XJEncryptUtil.h"
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"
#include "ZULPro/view/PublicAccount/PublicDetailController.h"
#include "ZULPro/view/PublicAccount/PublicListController.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/web/tests/WebScreenFixture.h"
#include "oskit/device/CLGeocoder.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/device/CLLocationManager.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIPasteboard.h"
#include "oskit/ui/UIPopupMenu.h"
#include "oskit/ui/UITestDriver.h"

namespace {

using oskit::JsonText;

class WebBoardBridgeTest : public WebScreenFixture {
protected:
    // Lets pushes, pops and sheets finish their animations.
    void settle() { advance(1000); }

    Json::Value shownJson(const std::string& id)
    {
        const auto value = JsonText::parse(shownText(*board, id));
        return value ? *value : Json::Value();
    }
};

TEST_F(WebBoardBridgeTest, APageOfTheCompanyCallsEveryFunctionAndReadsEachAnswer)
{
    oskit::LogCapture log;
    storeUser("u2", "Ann O'Neil");
    storeUser("u3", "Bo \"B\" Li");
    open("[webserver]/apps/bridge.html?uid=[uid]&ssid=[ssid]", true);
    // The first display asks for a token twice (on creation and on appearing); the page shows
    // with the one answered last.
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    EXPECT_EQ(web.pages().tokenOf("u1"), "tk2-u1");
    ASSERT_TRUE(board->token().has_value());
    EXPECT_NE(board->webView()->URL().find("&token=" + *board->token()), std::string::npos);
    EXPECT_EQ(shownText(*board, "uid"), "u1");

    // Who the user is; the last parameter comes back as the answer's id.
    callApp(*board, "'getUserInfo', [7], 'onUserInfo'");
    const Json::Value user = shownJson("userInfo");
    EXPECT_EQ(user["account"], "u1");
    EXPECT_EQ(user["password"], XJEncryptUtil::encryptPwd(std::string("secret")).value_or("?"));
    EXPECT_EQ(user["ssid"], "S1");
    EXPECT_EQ(user["id"], 7);
    oskit::Logger::shared().flush();
    for (const auto& line : log.messages())
        EXPECT_EQ(line.find(user["password"].asString()), std::string::npos) << "the log holds the password: " << line;

    // Contacts whose names hold quotes reach the page whole.
    callApp(*board, "'selectContacts', [true, 'c1'], 'onContacts'");
    auto* picker = dynamic_cast<XJOrganizationsBoard_iPhone*>(stack->topBoard());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isSelectMode());
    picker->confirm({"u2", "u3"});
    const Json::Value contacts = shownJson("contacts");
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[0]["empname"], "Ann O'Neil");
    EXPECT_EQ(contacts[1]["empname"], "Bo \"B\" Li");
    EXPECT_EQ(contacts[1]["emptype"], 1);
    EXPECT_EQ(contacts[2]["id"], "c1");
    stack->popToBoard_animated(board.get(), false);
    settle();

    // A date and time, in milliseconds.
    callApp(*board, "'selectDate', [2, 'd1'], 'onDate'");
    ASSERT_TRUE(oskit::ui::UITestDriver::tapText("Done"));
    const Json::Value date = shownJson("date");
    EXPECT_NEAR(static_cast<double>(date["timestamp"].asInt64()), static_cast<double>(clock->wallMillis()), 1);
    EXPECT_EQ(date["id"], "d1");
    settle();

    // Where the user is: one answer, to the latest request's callback.
    callApp(*board, "'getLocation', [], 'ignored'");
    callApp(*board, "'getLocation', ['g1'], 'onLocation'");
    oskit::device::CLLocationManager::deliverLocation({31.2512346, 120.5, 30});
    oskit::MainQueue::runUntilIdle();
    Json::Value address;
    address["FormattedAddressLines"].append("1 Lake Road");
    oskit::device::CLGeocoder::answerPendingRequests({oskit::device::CLPlacemark{address}});
    const Json::Value place = shownJson("location");
    EXPECT_DOUBLE_EQ(place["latitude"].asDouble(), 31.251235);
    EXPECT_EQ(place["address"], "1 Lake Road");
    EXPECT_EQ(place["id"], "g1");

    // The bar and its actions, which call the page's own functions.
    callApp(*board, R"('setNavigationBar', [{title: 'Approvals', rightMenu: [{name: 'Go', callback: 'menuTapped', callbackdata: [1, "'a'"]}]}])");
    ASSERT_TRUE(pumpUntil([&] { return board->title() == "Approvals"; }));
    board->rightActionClick();
    EXPECT_EQ(shownText(*board, "menu"), "1/a");

    // The share panel copies the address the page gives.
    callApp(*board, "'startShareMenu', [{shared_url: 'http://example.org/a'}]");
    ASSERT_TRUE(pumpUntil([&] { return board->shareView() != nullptr; }));
    drawPage(*board, "web-share-panel");
    board->buttonAction(1);
    EXPECT_EQ(oskit::ui::UIPasteboard::generalPasteboard().string(), "http://example.org/a");

    // Screens the page opens.
    callApp(*board, "'liveBroadcast'");
    ASSERT_TRUE(pumpUntil([&] { return dynamic_cast<MeetingListBoard_iPhone*>(stack->topBoard()) != nullptr; }));
    EXPECT_TRUE(dynamic_cast<MeetingListBoard_iPhone*>(stack->topBoard())->isLiveOrNot());
    stack->popToBoard_animated(board.get(), false);
    settle();
    callApp(*board, "'startAVMeeting'");
    ASSERT_TRUE(pumpUntil([&] { return dynamic_cast<MeetingListBoard_iPhone*>(stack->topBoard()) != nullptr; }));
    EXPECT_FALSE(dynamic_cast<MeetingListBoard_iPhone*>(stack->topBoard())->isLiveOrNot());
    stack->popToBoard_animated(board.get(), false);
    settle();
    callApp(*board, "'downloadFile', ['[webserver]/files/a b.txt', 'a b.txt', '12', 'abc']");
    ASSERT_TRUE(pumpUntil([&] { return dynamic_cast<AttachDetailBoard_iPhone*>(stack->topBoard()) != nullptr; }));
    const auto& file = dynamic_cast<AttachDetailBoard_iPhone*>(stack->topBoard())->fileInfo();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->filePath, web.baseUrl() + "/files/a%20b.txt");
    EXPECT_EQ(file->fileSize, 12u);
    stack->popToBoard_animated(board.get(), false);
    settle();
    callApp(*board, "'dealImgByMobile', [['" + web.baseUrl() + "/p1.png', '" + web.baseUrl() + "/p2.png'], -3]");
    ASSERT_TRUE(pumpUntil([&] { return board->imageBrowser() != nullptr; }));
    board->imageBrowser()->setHidden(true);

    // The public accounts the user follows, and one account's detail.
    callApp(*board, "'startGzh'");
    ASSERT_TRUE(pumpUntil([&] { return dynamic_cast<PublicListController*>(stack->topBoard()) != nullptr; }));
    stack->popToBoard_animated(board.get(), false);
    settle();
    callApp(*board, "'showServiceAccDetail', [{account_id: 'a9', account_name: 'Canteen', account_intro: btoa('Menus')}]");
    ASSERT_TRUE(pumpUntil([&] { return dynamic_cast<PublicDetailController*>(stack->topBoard()) != nullptr; }));
    EXPECT_EQ(dynamic_cast<PublicDetailController*>(stack->topBoard())->detailModel().account_intro, "Menus");
    stack->popToBoard_animated(board.get(), false);
    settle();

    // A page in a new window answers its opener when it closes itself.
    callApp(*board, "'openInNewWindow', ['[webserver]/apps/child.html', 'Child'], 'onChildClosed'");
    ASSERT_TRUE(pumpUntil([&] { return stack->topBoard() != board.get(); }));
    auto child = std::dynamic_pointer_cast<WebBoard_iPhone>(stack->viewControllers().back());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(loaded(*child, "child.html")) << state(*child);
    drawPage(*child, "web-child-window");
    callApp(*child, "'closeWindow', ['bye']");
    EXPECT_EQ(shownText(*board, "child"), "bye");
    ASSERT_TRUE(pumpUntil([&] { return !child->hasBridge(); }));
    EXPECT_EQ(stack->topBoard(), child.get());
    advance(WebBoard_iPhone::kCloseDelayMillis);
    EXPECT_EQ(stack->topBoard(), board.get());

    drawPage(*board, "web-bridge-answers");
    screen_pixels::expectLabelsFit("web-bridge-answers");

    callApp(*board, "'popToRootWindow'");
    ASSERT_TRUE(pumpUntil([&] { return stack->viewControllers().size() == 1; }));
}

// Two or more right-hand items make one "more" button: it opens their menu and, tapped again,
// closes it; an item of the menu calls its page function and closes the menu.
TEST_F(WebBoardBridgeTest, TheMoreButtonOpensAndClosesTheMenuOfThePagesItems)
{
    open("[webserver]/apps/bridge.html", false);
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    callApp(*board, R"('setNavigationBar', [{title: 'Menus', rightMenu: [{name: 'One', callback: 'menuTapped', callbackdata: [1, "'one'"]},
        {name: 'Two', callback: 'menuTapped', callbackdata: [2, "'two'"]}]}])");
    ASSERT_TRUE(pumpUntil([&] { return board->title() == "Menus"; }));
    auto more = board->navigationItem()->rightBarButtonItem();
    ASSERT_NE(more, nullptr);
    const auto menus = [&] {
        int shown = 0;
        for (const auto& child : board->view()->subviews()) shown += dynamic_cast<oskit::ui::UIPopupMenu*>(child.get()) != nullptr;
        return shown;
    };
    more->performAction();
    ASSERT_EQ(menus(), 1);
    more->performAction();
    EXPECT_EQ(menus(), 0) << "the button closes its menu";
    more->performAction();
    ASSERT_EQ(menus(), 1) << "and opens one again";
    window->layoutIfNeeded();
    ASSERT_TRUE(oskit::ui::UITestDriver::tapText("Two"));
    EXPECT_EQ(menus(), 0);
    EXPECT_EQ(shownText(*board, "menu"), "2/two");
}

// A page's left item without a function leaves the screen at once; one whose function is
// "closeWindow" calls it and leaves once the page has had its moment to answer.
TEST_F(WebBoardBridgeTest, ThePagesLeftItemsLeaveTheScreen)
{
    for (const char* leftItem : {"{name: 'Back'}", "{name: 'Quit', callback: 'closeWindow'}"}) {
        SCOPED_TRACE(leftItem);
        open("[webserver]/apps/bridge.html", false);
        ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
        callApp(*board, std::string("'setNavigationBar', [{title: 'Left', leftMenu: [") + leftItem + "]}]");
        ASSERT_TRUE(pumpUntil([&] { return board->title() == "Left"; }));
        board->leftActionClick(0);
        settle();
        EXPECT_EQ(stack->viewControllers().size(), 1u) << "the page's screen is gone";
    }
}

// Each new web view starts from the agent the last screen registered: the suffix stays one.
TEST_F(WebBoardBridgeTest, EveryScreenAnnouncesTheBridgeSuffixOnceHoweverManyWereOpened)
{
    for (int screen = 0; screen < 3; ++screen) {
        open("[webserver]/apps/child.html", false);
        ASSERT_TRUE(loaded(*board, "child.html")) << state(*board);
    }
    const auto agent = JsonText::parse(evaluate(*board, "navigator.userAgent"));
    ASSERT_TRUE(agent && agent->isString());
    const std::string text = agent->asString();
    const std::string suffix = " dealImgByMobile";
    ASSERT_GE(text.size(), suffix.size());
    EXPECT_EQ(text.find(suffix), text.size() - suffix.size()) << text;
}

}  // namespace
