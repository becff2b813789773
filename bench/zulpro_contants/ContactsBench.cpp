// The organisation at company scale: 10,000 units and 100,000 users in the store. The
// department tree built from the store and the browser's first screen drawn (goal: under
// 300 ms), and the user search of one keystroke (goal: under 30 ms), for a text found early
// and for one found nowhere (the whole table examined).
#include <stdlib.h>

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/DepartModel.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"
#include "bench/support/BenchHome.h"

namespace {

constexpr int kUnits = 10'000;
constexpr int kUsers = 100'000;

// The store of a signed-in user of a large company: one top unit, ten sub-units to a unit, the
// users spread over the units in turn.
class CompanyHome {
public:
    CompanyHome()
    {
        if (!XJDataHelper::setDbName((oskit::AppFolders::documents() / "u1@S1.db").string())) std::abort();
        auto model = LoginModel::sharedInstance();
        model->setUserid("u1");
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserID("u1");
        info->setSSID("S1");
        model->setLoginInfo(info);
        fillStore();
    }

private:
    static void fillStore()
    {
        XJDataHelper::beginTransaction();
        XJOrganize top;
        top.setID("s0");
        top.setName("Company");
        top.setParantID("");
        XJDataHelper::insertOrganize(top);
        for (int n = 1; n <= kUnits; ++n) {
            XJOrganize unit;
            unit.setID("s" + std::to_string(n));
            unit.setName("Unit " + std::to_string(n));
            unit.setParantID("s" + std::to_string(n / 10));
            unit.setIndex(n % 10);
            XJDataHelper::insertOrganize(unit);
        }
        for (int n = 1; n <= kUsers; ++n) {
            XJUser user;
            user.setID("u" + std::to_string(n));
            user.setName("User " + std::to_string(n));
            user.setNameSP("yh" + std::to_string(n));
            user.setNameAllSP("yonghu" + std::to_string(n));
            user.setSsid("S1");
            XJDataHelper::addUser(user);
            XJDataHelper::updateUser(user);  // with the spellings the search reads
            XJRelation relation;
            relation.setType(XJRelation::TYPE_ORG());
            relation.setParentID("s" + std::to_string(1 + (n - 1) % kUnits));
            relation.setUserID(user.ID());
            relation.setIndex(n);
            XJDataHelper::insertRelation(relation);
        }
        XJDataHelper::commit();
    }

    BenchHome home_{"contacts-bench"};
};

CompanyHome& home()
{
    static CompanyHome shared;
    return shared;
}

void BM_DepartmentTreeAndFirstScreen(benchmark::State& state)
{
    home();
    oskit::VirtualClockScope clock{1'704'067'205'000'000};
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
    auto window = std::make_shared<oskit::ui::UIWindow>();
    window->makeKeyAndVisible();
    for (auto _ : state) {
        DepartModel::sharedInstance().clear();
        auto browser = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
        window->setRootViewController(oskit::board::BoardStack::stackWithFirstBoard(browser));
        oskit::MainQueue::advanceBy(0);
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(browser->orgList().size());
    }
    state.counters["units at the root"] = static_cast<double>(DepartModel::sharedInstance().childOrgList().size());
    state.counters["users"] = static_cast<double>(DepartModel::sharedInstance().childOrgList().front()->childUserCount());
}
BENCHMARK(BM_DepartmentTreeAndFirstScreen)->Unit(benchmark::kMillisecond);

void BM_ContactSearchKeystroke(benchmark::State& state, const std::string& text)
{
    home();
    std::size_t found = 0;
    for (auto _ : state) found = XJDataHelper::getUsersByKeyword_limit(text, 30).size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_ContactSearchKeystroke, found_early, std::string("yonghu9"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ContactSearchKeystroke, found_nowhere, std::string("qq"))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
