// The choice of a main department against the loopback company over real sockets: alice
// belongs to two units, picks the other one, is told it was kept, and the server and then the
// store hold it.
#include <gtest/gtest.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/contants/ChangeDeptController.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "testing/messaging/CompanyPeer.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITableViewCellAccessoryType;
using oskit::ui::UITestDriver;

constexpr const char* kDeptChanger = "10001";

CompanyDirectory aliceAlsoInSales()
{
    auto company = CompanyDirectory::builtIn();
    company.users.front().alsoIn = {"d120"};
    return company;
}

class ChangeDeptEndToEndTest : public LoopbackCompanyFixture {
protected:
    ChangeDeptEndToEndTest() : LoopbackCompanyFixture(aliceAlsoInSales()) {}

    void SetUp() override
    {
        LoopbackCompanyFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(logIn("alice", kDeptChanger, [] {
            const auto me = XJDataHelper::getUserByID(kDeptChanger);
            return XJDataHelper::getAllOrgsByUserID(kDeptChanger).size() == 2 && me && me->deptID() == "d110";
        }));
    }

    long rowOf(const ChangeDeptController& chooser, const std::string& unit)
    {
        for (std::size_t row = 0; row < chooser.orgArr().size(); ++row) {
            if (chooser.orgArr()[row]->ID() == unit) return static_cast<long>(row);
        }
        return -1;
    }

    // The main department as the server answers it to another user.
    std::string mainDepartmentOnTheServer()
    {
        testkit::CompanyPeer bob(company.host(), company.port());
        if (bob.signIn("bob", "demo", company.directory().domain, "1").cmdStatus != 0) return "no sign-in";
        return bob.userDetail(kDeptChanger, "DEPTID");
    }
};

TEST_F(ChangeDeptEndToEndTest, TheChosenDepartmentIsKeptByTheServerAndTheStore)
{
    auto chooser = oskit::board::Board::board<ChangeDeptController>();
    chooser->setUser(XJDataHelper::getUserByID(kDeptChanger));
    show(chooser);
    window->layoutIfNeeded();
    const long engineering = rowOf(*chooser, "d110");
    const long sales = rowOf(*chooser, "d120");
    ASSERT_GE(engineering, 0);
    ASSERT_GE(sales, 0);
    EXPECT_EQ(chooser->tableView()->cellForRowAtIndexPath({0, engineering})->accessoryType(),
              UITableViewCellAccessoryType::checkmark);

    tapRow(*chooser->tableView(), sales);
    ASSERT_TRUE(runUntil([] { return UITestDriver::findViewWithText("Modify successfully") != nullptr; }));
    window->layoutIfNeeded();
    EXPECT_EQ(chooser->tableView()->cellForRowAtIndexPath({0, sales})->accessoryType(),
              UITableViewCellAccessoryType::checkmark);
    drawScreen("e2e_department_change");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("e2e_department_change"));
    advance(1500);
    EXPECT_NE(top(), chooser.get()) << "goes back once the change is kept";

    EXPECT_EQ(mainDepartmentOnTheServer(), "d120");
    // The change's reply carries no department for the store; the next detail request, as every
    // sign-in's sync makes, stores what the server kept.
    ASSERT_EQ(XJIM::getInstance().getUserInfo(kDeptChanger), XJIM::NO_ERR());
    EXPECT_TRUE(runUntil([] { return XJDataHelper::getUserByID(kDeptChanger)->deptID() == "d120"; }));
}

}  // namespace
