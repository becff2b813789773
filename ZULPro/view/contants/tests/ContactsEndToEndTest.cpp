// The Contacts tab signed in to the loopback company over real sockets: alice browses to her
// department, sees bob come online as he signs in elsewhere, opens his profile with the details
// the server keeps, and finds users by name and by pinyin.
#include <gtest/gtest.h>

#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/contants/ContantsBoard_iPhone.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/LoopbackCompany.h"
#include "testing/messaging/CompanyPeer.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;

// The user ID the login is told to expect for the account "alice"; bob's, used as a literal below,
// is 10002.
constexpr const char* kAlice = "10001";

CompanyDirectory companyWithAChineseName()
{
    // The added user starts as a copy of the last built-in one, so whatever is not overwritten
    // here keeps that user's value. The ID must be new, because the tests look the user up by
    // 10009.
    auto company = CompanyDirectory::builtIn();
    auto wei = company.users.back();
    wei.id = "10009";
    wei.account = "wei";
    wei.name = "张伟";
    // The two spellings serve separate searches: "zw" matches the initials, and "zhangw" the
    // beginning of the full spelling.
    wei.spell = "zw";
    wei.fullSpell = "zhangwei";
    company.users.push_back(wei);
    return company;
}

class ContactsEndToEndTest : public LoopbackCompanyFixture {
protected:
    // The directory goes to the base constructor, so the company has its extra user before SetUp
    // signs alice in.
    ContactsEndToEndTest() : LoopbackCompanyFixture(companyWithAChineseName()) {}

    void SetUp() override
    {
        // The base runs first because the login needs what it sets up. A fatal failure inside
        // logIn would by itself return only from logIn; the macro around it ends SetUp too.
        LoopbackCompanyFixture::SetUp();
        // The organisation is stored once the sync has read the users.
        ASSERT_NO_FATAL_FAILURE(
            logIn("alice", kAlice, [] { return XJDataHelper::getUserByID("10009")->name() == "张伟"; }));
        LoginModel::sharedInstance()->setProfile_view(1);
    }
};

TEST_F(ContactsEndToEndTest, BrowseToADepartmentSeePresenceOpenAProfileAndSearch)
{
    auto tab = oskit::board::Board::board<ContantsBoard_iPhone>();
    show(tab);
    tapRow(*tab->tableView(), 0, 0);  // All Contacts
    advance(500);
    auto* browser = dynamic_cast<XJOrganizationsBoard_iPhone*>(top());
    ASSERT_NE(browser, nullptr);
    // The single top unit, "Head Office", is skipped.
    ASSERT_EQ(browser->orgList().size(), 2u);
    EXPECT_EQ(browser->orgList()[0]->organize()->name(), "Engineering");
    // Tapping a unit leads down within the same board: `browser` stays valid and now lists the
    // users of Engineering.
    tapRow(*browser->tableView(), 0, 0);
    ASSERT_EQ(browser->userList().size(), 2u);

    // Bob signs in on a computer: the server tells alice, who subscribed to Engineering.
    testkit::CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo", company.directory().domain, "1").cmdStatus, 0);
    // Bob's notice travels over a real socket, so the test waits for the presence cache to hold it
    // instead of counting on a fixed delay. The list and its order are read only after a further
    // 600 ms of virtual time.
    ASSERT_TRUE(runUntil([&] { return UserStatusManager::sharedInstance().getUserStatus("10002") == "1"; }));
    advance(600);
    window->layoutIfNeeded();
    // Both online now, so in their order; bob's row tells his presence.
    ASSERT_EQ(browser->userList()[1]->ID(), "10002");
    // Section 1 holds the users below the units of section 0, so path {1, 1} is the row of
    // userList()[1].
    auto* bobRow = dynamic_cast<FriendCell_iPhone*>(
        browser->tableView()->cellForRowAtIndexPath({1, 1})->contentView()->viewWithTag(100).get());
    ASSERT_NE(bobRow, nullptr);
    EXPECT_EQ(bobRow->name()->text(), "Bob Baker");
    EXPECT_EQ(bobRow->status()->text(), "[Online]");
    drawScreen("e2e_department");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("e2e_department"));

    tapRow(*browser->tableView(), 1, 1);
    advance(500);
    auto* profile = dynamic_cast<UserDetailBoard_iPhone*>(top());
    ASSERT_NE(profile, nullptr);
    // The mobile number arrives with the server's answer after the profile has opened. The model
    // is awaited first, then the layout is run, so that the labels exist when the texts are looked
    // up.
    ASSERT_TRUE(runUntil([&] { return profile->user()->mobile() == "13800000002"; }));
    advance(30);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("13800000002"), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("Engineering"), nullptr);
    drawScreen("e2e_profile");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("e2e_profile"));

    stack->popToBoard_animated(tab.get(), false);
    advance(0);
    auto& bar = *tab->searchController()->searchBar();
    tab->searchBarTextDidBeginEditing(bar);
    // One case each for the start of a name, part of the full spelling, the initials and a Chinese
    // character. Exactly one user must match, so a search that is too wide fails as well.
    for (const auto& [typed, found] : std::vector<std::pair<std::string, std::string>>{
             {"Bob", "10002"}, {"zhangw", "10009"}, {"zw", "10009"}, {"张", "10009"}}) {
        tab->searchBar_textDidChange(bar, typed);
        advance(500);
        ASSERT_EQ(tab->searchResults().size(), 1u) << typed;
        EXPECT_EQ(tab->searchResults()[0]->ID(), found) << typed;
    }
}


TEST_F(ContactsEndToEndTest, AFriendRemovedFromTheProfileLeavesItsFriendGroupRowOfferingAGroupAgain)
{
    // The friendship comes with the sync, so it must be in the store before the profile opens and
    // reads it.
    ASSERT_TRUE(runUntil([] { return XJDataHelper::getFriendGroupByUserID("10002") != nullptr; }));
    auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
    profile->setUser(XJDataHelper::getUserByID("10002"));
    show(profile);
    ASSERT_FALSE(profile->friendAddCheck()) << "the friend group row is shown where friends need no invitation";
    // Lays out first so the cell shows the current state, then joins title and detail into one
    // text; a missing row gives "no row" instead of a null access.
    const auto friendGroupRow = [&] {
        window->layoutIfNeeded();
        auto cell = profile->tableView()->cellForRowAtIndexPath({2, 0});
        return cell ? cell->textLabel()->text() + ": " + cell->detailTextLabel()->text() : std::string("no row");
    };
    const auto before = friendGroupRow();
    // A result of 0 from rfind with position 0 means the text starts with the prefix. The group's
    // own name is left open; it only has to differ from the offer to add one.
    ASSERT_EQ(before.rfind("Friend group: ", 0), 0u) << before;
    EXPECT_NE(before, "Friend group: Add to friend group");

    profile->delFriend();
    // The removal starts once the question is confirmed. press runs just what is due, whereas
    // answer would let 500 ms pass.
    press("OK");
    // The wait ends on any other tip, a failure's included; the check after it accepts only an
    // empty tip, which tells success from failure.
    ASSERT_TRUE(runUntil([&] { return tipOn(*profile) != "Deleting friends..."; })) << "the answer never ended the wait";
    EXPECT_EQ(tipOn(*profile), "");
    EXPECT_EQ(XJDataHelper::getFriendGroupByUserID("10002"), nullptr);
    EXPECT_EQ(friendGroupRow(), "Friend group: Add to friend group");
}

}  // namespace
