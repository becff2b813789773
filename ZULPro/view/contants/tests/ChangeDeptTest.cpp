// The choice of the signed-in user's main department: the tick, the server's answers, and a
// refusal reported while offline.
#include <gtest/gtest.h>

#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/ChangeDeptController.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;
using oskit::ui::UITableViewCellAccessoryType;

// Gives the signed-in user u1 three departments, d1, d2 and d3, and a main department that is none
// of them, then opens the chooser on that user.
class ChangeDeptTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        storeUnit("c", "Company", "");
        storeUnit("d1", "Design", "c");
        storeUnit("d2", "Design", "c");  // the same name twice
        storeUnit("d3", "Sales", "c");
        for (const char* unit : {"d1", "d2", "d3"}) storeUnitUser(unit, "u1", "Me");
        // The test and the chooser share this object, so a choice made on the screen can be read
        // back from it.
        me = XJDataHelper::getUserByID("u1");
        me->setDeptID("gone");  // not among the user's departments
        chooser = oskit::board::Board::board<ChangeDeptController>();
        chooser->setUser(me);
        show(chooser);
        window->layoutIfNeeded();
    }

    // One flag for each of the three rows. The layout comes first so that the cells show the
    // latest choice.
    std::vector<bool> ticks()
    {
        window->layoutIfNeeded();
        std::vector<bool> ticked;
        for (long row = 0; row < 3; ++row) {
            ticked.push_back(chooser->tableView()->cellForRowAtIndexPath({0, row})->accessoryType() ==
                             UITableViewCellAccessoryType::checkmark);
        }
        return ticked;
    }

    std::shared_ptr<XJUser> me;
    std::shared_ptr<ChangeDeptController> chooser;
};

TEST_F(ChangeDeptTest, TheFirstDepartmentStandsInForAnUnknownMainOneAndOneRowIsTicked)
{
    ASSERT_EQ(chooser->orgArr().size(), 3u);
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false, false}));  // not both departments called Design
    drawScreen("department_change");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("department_change"));

    // Offline the request is refused at once: said so, the tick follows the choice.
    tapRow(*chooser->tableView(), 2);
    // Row 2 is d3. The choice is written to the user even though the request could not be sent.
    EXPECT_EQ(me->deptID(), "d3");
    EXPECT_NE(UITestDriver::findViewWithText("Operation failed"), nullptr);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, true}));
}

TEST_F(ChangeDeptTest, ARefusalShowsItsErrorAndStaysAConfirmationOfAnotherUserChangesNothing)
{
    // A number as the notification's object is an error code, and a user is a confirmation.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_SET_USERINFO_DONE(), std::int64_t{3});
    advance(30);
    EXPECT_EQ(tipOn(*chooser), ZODUtility::getErrorMsgByCode(3));
    EXPECT_FALSE(tipOn(*chooser).empty());
    // Long enough for the close that follows a confirmation, so a chooser still on top proves that
    // the error started none.
    advance(1500);
    EXPECT_EQ(top(), chooser.get());

    auto other = std::make_shared<XJUser>();
    // Every screen hears these results; one for u9 is not about u1 and must not close this
    // chooser.
    other->setID("u9");
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_SET_USERINFO_DONE(), other);
    advance(1500);
    EXPECT_EQ(top(), chooser.get());

    // Its close after a confirmation takes no board away that came over it in the meantime.
    auto confirmed = std::make_shared<XJUser>();
    confirmed->setID("u1");
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_SET_USERINFO_DONE(), confirmed);
    // Long enough for the confirmation to arrive but not for its delayed close, so the next board
    // is pushed in between.
    advance(30);
    auto over = oskit::board::Board::board();
    show(over);
    advance(1500);
    EXPECT_EQ(top(), over.get());
    // The first board, the chooser and the one above it: the close removed neither of the last
    // two.
    EXPECT_EQ(stack->boards().size(), 3u);
    stack->popBoardAnimated(false);
    advance(0);

    // With the chooser on top again, the same confirmation now shows its tip and closes it.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_SET_USERINFO_DONE(), confirmed);
    advance(30);
    EXPECT_NE(UITestDriver::findViewWithText("Modify successfully"), nullptr);
    advance(1500);
    EXPECT_EQ(top(), first.get());
}

}  // namespace
