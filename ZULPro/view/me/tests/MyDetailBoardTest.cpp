/*
 * Opens the profile from the Me tab as a user does, by tapping the name on the card, and checks
 * its rows, the editors behind them and the picture drawn. The set-up fixes the time zone, the
 * clock and a stored record before the tab is shown; each test then chooses the edit rights while
 * opening the profile. Changes go through the real sheets and are read back from the profile's
 * user, and with no server to reach a save ends in a network tip. Birthdays get the closest look,
 * because they are stored in UTC but picked in local time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <unicode/timezone.h>

#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/login/MyQRCodeBoard_iPhone.h"
#include "ZULPro/view/me/BirthdayText.h"
#include "ZULPro/view/me/DatePickerSheet.h"
#include "ZULPro/view/me/MyDetailBoard_iPhone.h"
#include "ZULPro/view/me/MyMainBoard_iPhone.h"
#include "ZULPro/view/me/UserInfoSettingBoard_iPhone.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

// The device in a zone west of UTC with summer time, where a birthday read in the wrong zone
// lands on the day before.
class MyProfile : public MeScreenFixture {
protected:
    void SetUp() override
    {
        ::setenv("TZ", "America/New_York", 1);
        ::tzset();
        // ICU keeps a default zone of its own, which setting TZ and calling tzset() does not
        // change, so it is told separately.
        icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
        MeScreenFixture::SetUp();
        // 2026-01-01 15:00 UTC
        clock.clock().setWallMicros(1767279600LL * 1000000);
        me = storeUser("u1", "Wang Wei");
        // Microseconds since 1970: 642902400 seconds are exactly 7441 days, so this is midnight
        // UTC. In New York it is still 20:00 on the 16th.
        me->setBirthday("642902400000000");  // 1990-05-17
        me->setJob("Engineer");
        me->setRoomNum("B-204");
        me->setDeptID("d9");
        // Writes the fields set above to the store before the tab is shown. The sex is left unset
        // for the "Not set" row.
        XJDataHelper::updateUserInfo(*me);
        show(oskit::board::Board::board<MyMainBoard_iPhone>());
    }

    // Needs the Me tab on top, as it taps the card's name there. Returns null, with a failed
    // expectation, when another board opens.
    std::shared_ptr<MyDetailBoard_iPhone> openProfile(std::int64_t rights)
    {
        // The login info, which takes eight bits, and the model both carry the rights; they are
        // set alike before the board opens.
        LoginModel::sharedInstance()->loginInfo()->setProfile_edit(static_cast<int8_t>(rights));
        LoginModel::sharedInstance()->setProfile_edit(rights);
        EXPECT_TRUE(tapText("Wang Wei"));
        advance(1000);
        auto* profile = dynamic_cast<MyDetailBoard_iPhone*>(stack->topBoard());
        EXPECT_NE(profile, nullptr);
        // Shares ownership with the stack, so a test can go on using the board after a pop.
        return profile ? std::static_pointer_cast<MyDetailBoard_iPhone>(profile->shared_from_this()) : nullptr;
    }

    // Section 1 holds name, gender and birthday in rows 0 to 2. In section 2, row 1 is the job,
    // rows 2 to 4 the phones and row 5 the room number.
    std::shared_ptr<UITableViewCell> row(MyDetailBoard_iPhone& profile, long section, long item)
    {
        window->layoutIfNeeded();
        return profile.tableView()->cellForRowAtIndexPath({section, item});
    }

    std::string valueOf(MyDetailBoard_iPhone& profile, long section, long item)
    {
        return row(profile, section, item)->detailTextLabel()->text();
    }

    // Looks one level above the root and gives null when nothing, or another kind of controller,
    // is presented.
    template <class Controller>
    Controller* presented()
    {
        advance(0);
        auto* root = window->rootViewController().get();
        return root ? dynamic_cast<Controller*>(root->presentedViewController().get()) : nullptr;
    }

    std::string tipText()
    {
        // The tip is looked for on the board now on top, so it must be asked for after the sheet
        // has closed.
        auto tip = UITipsView::currentInView(*stack->topBoard()->view());
        return tip ? tip->displayedText() : "";
    }

    std::shared_ptr<XJUser> me;
};

TEST_F(MyProfile, RowsShowTheStoredRecordAndOnlyRightsOpenTheirEditors)
{
    // Only the position right is given: the job row gets its arrow while the name and the phones
    // have none.
    auto profile = openProfile(MyDetailBoard_iPhone::positionRight);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->title(), "My Profile");
    EXPECT_EQ(valueOf(*profile, 1, 0), "Wang Wei");
    EXPECT_EQ(valueOf(*profile, 1, 1), "Not set");
    EXPECT_EQ(valueOf(*profile, 1, 2), "1990-05-17");
    EXPECT_EQ(valueOf(*profile, 2, 1), "Engineer");
    EXPECT_EQ(valueOf(*profile, 2, 5), "B-204");
    EXPECT_EQ(row(*profile, 1, 0)->accessoryType(), UITableViewCellAccessoryType::none);
    EXPECT_EQ(row(*profile, 2, 1)->accessoryType(), UITableViewCellAccessoryType::disclosureIndicator);
    for (long phones : {2, 3, 4}) EXPECT_EQ(row(*profile, 2, phones)->accessoryType(), UITableViewCellAccessoryType::none);

    const auto screen = drawScreen("my_profile");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("my_profile"));
    ASSERT_TRUE(screen);
    // The avatar is the disc of the user's colour at the right of its row, not an empty square.
    const CGRect avatar = profile->avatarButton()->convertRect_toView(profile->avatarButton()->bounds(), nullptr);
    // Taken 18 points left of the centre, where the disc's colour shows beside the initials.
    // rgbAt() doubles points into pixels.
    EXPECT_EQ(rgbAt(*screen, avatar.midX() - 18, avatar.midY()), ZODUtility::getButtonBackgroundColor_withUserId("u1").rgbHex());
    // The avatar has to start to the right of x = 294.
    EXPECT_GT(avatar.origin.x, 375 - 81);

    // Without the phones right a tap on Mobile opens nothing; Room Number always opens.
    profile->tableView_didSelectRowAtIndexPath(*profile->tableView(), {2, 2});
    advance(1000);
    EXPECT_EQ(stack->topBoard(), profile.get());
    profile->tableView_didSelectRowAtIndexPath(*profile->tableView(), {2, 5});
    advance(1000);
    auto* editor = dynamic_cast<UserInfoSettingBoard_iPhone*>(stack->topBoard());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textField()->text(), "B-204");
}

TEST_F(MyProfile, TheDepartmentIsTheNamedUnitElseTheFirstOfTheUsersUnits)
{
    XJOrganize sales;
    sales.setID("d2");
    sales.setName("Sales");
    XJDataHelper::addOrg(sales);
    XJRelation member;
    // Ties the user to "Sales" through the parent id. The user's own record names another unit, so
    // this relation is the only source of the name.
    member.setType(XJRelation::TYPE_ORG());
    member.setUserID("u1");
    member.setParentID("d2");
    member.setSsid("S1");
    XJDataHelper::addRel(member);
    auto profile = openProfile(0);
    EXPECT_EQ(profile->departMent(), "Sales");  // "d9" names no stored unit
    // Back to the Me tab, where openProfile() can tap the name again.
    stack->popBoardAnimated(false);
    advance(0);
    // With the relation gone neither source gives a unit, and the department is empty text rather
    // than an error.
    XJDataHelper::delRel(member);
    profile = openProfile(0);
    EXPECT_EQ(profile->departMent(), "");
}

TEST_F(MyProfile, TheBirthdayKeepsItsDayWestOfUtcThroughThePicker)
{
    auto profile = openProfile(0);
    ASSERT_TRUE(tapText("Birth"));
    auto* sheet = presented<DatePickerSheet>();
    ASSERT_NE(sheet, nullptr);
    // The picker shows local days: it opens on the 17th, not on the 16th.
    EXPECT_EQ(ZODUtility::stringFromDate_formart(sheet->picker()->date(), "yyyy-MM-dd"), "1990-05-17");
    // The latest day on offer is the clock's now, in seconds, so no future birthday can be picked.
    EXPECT_EQ(sheet->picker()->maximumDate(), clock.clock().wallMicros() / 1e6);
    ASSERT_TRUE(tapText("Done"));
    advance(1000);
    EXPECT_EQ(profile->user()->birthday(), "642902400000000");  // confirmed unchanged: the same day
    EXPECT_EQ(tipText(), "Please check your network");           // offline, the save says so

    // A day picked on the wheels (local noon of 2000-02-29) is stored as that day in UTC.
    ASSERT_TRUE(tapText("Birth"));
    sheet = presented<DatePickerSheet>();
    ASSERT_NE(sheet, nullptr);
    // Noon in New York is 17:00 UTC, or 951843600 seconds. The value stored is 951782400 seconds,
    // midnight UTC of the same day, so the hour picked is dropped.
    sheet->picker()->pickDate(*ZODUtility::dateFromString_formart("2000-02-29 12:00", "yyyy-MM-dd HH:mm"));
    ASSERT_TRUE(tapText("Done"));
    advance(1000);
    EXPECT_EQ(BirthdayText::displayText(profile->user()->birthday()), "2000-02-29");
    EXPECT_EQ(profile->user()->birthday(), "951782400000000");
}

TEST_F(MyProfile, BirthdayTextsFromTheServerAreReadOnlyAsNumbers)
{
    // Whatever is not wholly a number falls back to 1970-01-01: letters, a leading space, a lone
    // minus sign. So do a number too long for 64 bits and 253402300800 seconds, the first moment
    // of the year 10000. A true negative is kept: minus one day is 1969-12-31.
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {"642902400000000", "1990-05-17"},  {std::nullopt, "1970-01-01"},       {"", "1970-01-01"},
        {"12ab", "1970-01-01"},             {"-86400000000", "1969-12-31"},      {" 642902400000000", "1970-01-01"},
        {"99999999999999999999", "1970-01-01"}, {"253402300800000000", "1970-01-01"}, {"-", "1970-01-01"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(BirthdayText::displayText(text), shown) << text.value_or("(none)");
    // The picker opens on the shown day in the device's zone, whatever the zone.
    EXPECT_EQ(ZODUtility::stringFromDate_formart(BirthdayText::pickerDate(std::nullopt), "yyyy-MM-dd HH:mm"), "1970-01-01 00:00");
}

TEST_F(MyProfile, FetchedDetailsReplaceOnlyTheirFieldsBoundedAndRedrawAfterTwentyMilliseconds)
{
    auto profile = openProfile(0);
    // The fetched record differs in name and room number too, to show that these two are not taken
    // over.
    auto fetched = std::make_shared<XJUser>();
    fetched->setID("u1");
    fetched->setName("Somebody Else");
    fetched->setSex("2");
    fetched->setJob(std::string(5000, 'j'));
    fetched->setBirthday("not a number");
    fetched->setRoomNum("Z-1");
    // The notice carries the fetched record itself, and the open profile picks it up from there.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_GET_USERINFO_DONE(), fetched);
    advance(20);
    EXPECT_EQ(valueOf(*profile, 1, 0), "Wang Wei");
    EXPECT_EQ(valueOf(*profile, 1, 1), "Female");
    // An unreadable birthday replaces the stored 1990-05-17 and shows as the fallback day.
    EXPECT_EQ(valueOf(*profile, 1, 2), "1970-01-01");
    // The 5000 characters of the job are cut to 256.
    EXPECT_EQ(valueOf(*profile, 2, 1).size(), 256u);
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("my_profile_details_fetched"));
    EXPECT_EQ(valueOf(*profile, 2, 5), "B-204");
}

TEST_F(MyProfile, GenderIsChosenFromASheetAndSentAsOneOrTwo)
{
    auto profile = openProfile(0);
    // The record starts without a sex and Female comes first, so each choice really changes the
    // value.
    for (const auto& [choice, sex] : {std::pair{"Female", "2"}, std::pair{"Male", "1"}}) {
        ASSERT_TRUE(tapText("Gender"));
        auto* sheet = presented<UIAlertController>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->alertTitle(), "Please select gender");
        ASSERT_TRUE(tapText(choice));
        advance(1000);
        EXPECT_EQ(profile->user()->sex(), sex);
    }
    // Cancelling must leave the "1" of the last choice.
    ASSERT_TRUE(tapText("Gender"));
    ASSERT_TRUE(tapText("Cancel"));
    advance(1000);
    EXPECT_EQ(profile->user()->sex(), "1");
}

TEST_F(MyProfile, TheQrCodeRowOpensTheUsersOwnCode)
{
    auto profile = openProfile(0);
    ASSERT_TRUE(tapText("My QR Code"));
    advance(1000);
    auto* code = dynamic_cast<MyQRCodeBoard_iPhone*>(stack->topBoard());
    ASSERT_NE(code, nullptr);
    // The code screen must hold the same user as the profile it was opened from.
    EXPECT_EQ(code->user(), profile->user());
}

TEST_F(MyProfile, WithoutTheAvatarRightTheAvatarOnlyExplains)
{
    auto profile = openProfile(0);
    UITestDriver::tap(*profile->avatarButton());
    // An alert appears in place of the menu that leads to the album.
    auto* alert = presented<UIAlertController>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "No permission to change the avatar");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("my_profile_avatar_not_allowed"));
}

}  // namespace
