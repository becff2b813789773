// The organisation at company scale: the scripted company of 10,000 units and 100,000 users in
// the store. The department tree built from the store and the browser's first screen drawn
// (goal: under 300 ms), and the user search of one keystroke (goal: under 30 ms) for a text found
// early, one found in a few rows and texts found nowhere, short and long.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/contants/DepartModel.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "bench/support/BenchWindow.h"
#include "bench/support/SideBySide.h"
#include "bench/support/SignedInBenchHome.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIViewRenderer.h"
#include "servers/company/CompanyDirectory.h"

namespace {

constexpr int kUnits = 10'000;
constexpr int kUsers = 100'000;

// The store of a signed-in user of the scripted company, as the organisation download leaves it.
class CompanyHome {
public:
    CompanyHome()
    {
        fillStore(CompanyDirectory::scripted(kUnits, kUsers));
        // The first search after a download indexes the users stored; the keystrokes measured
        // below are those that follow.
        const auto started = std::chrono::steady_clock::now();
        XJDataHelper::getUsersByKeyword_limit(std::string("yonghu"), 30);
        firstSearchMillis_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }

    double firstSearchMillis() const { return firstSearchMillis_; }

private:
    static void fillStore(const CompanyDirectory& company)
    {
        XJDataHelper::beginTransaction();
        for (const auto& entry : company.units) {
            XJOrganize unit;
            unit.setID(entry.id);
            unit.setName(entry.name);
            unit.setParantID(entry.parent);
            unit.setIndex(entry.order);
            XJDataHelper::insertOrganize(unit);
        }
        for (const auto& entry : company.users) {
            XJUser user;
            user.setID(entry.id);
            user.setName(entry.name);
            user.setMobile(entry.mobile);
            // The scripted names are Latin; the spellings a Chinese name would bring ("yonghu"
            // is the pinyin of "user", followed by the number of the id) give the search its
            // pinyin to match.
            const std::string number = entry.id.substr(std::min(entry.id.find_first_of("0123456789"), entry.id.size()));
            user.setNameSP(entry.spell.empty() ? "yh" + number : entry.spell);
            user.setNameAllSP(entry.fullSpell.empty() ? "yonghu" + number : entry.fullSpell);
            user.setSsid("S1");
            XJDataHelper::addUser(user);
            XJDataHelper::updateUser(user);
            XJRelation relation;
            relation.setType(XJRelation::TYPE_ORG());
            relation.setParentID(entry.unit);
            relation.setUserID(entry.id);
            relation.setIndex(entry.order);
            XJDataHelper::insertRelation(relation);
        }
        XJDataHelper::commit();
    }

    SignedInBenchHome home_{"contacts-bench"};
    double firstSearchMillis_ = 0;
};

CompanyHome& home()
{
    static CompanyHome shared;
    return shared;
}

// Times each pass of the loop, so that a row can give the median against its goal.
class PassTimes {
public:
    void start() { started_ = std::chrono::steady_clock::now(); }
    void stop()
    {
        millis_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count());
    }
    double medianMillis()
    {
        if (millis_.empty()) return 0;
        std::nth_element(millis_.begin(), millis_.begin() + millis_.size() / 2, millis_.end());
        return millis_[millis_.size() / 2];
    }

private:
    std::chrono::steady_clock::time_point started_;
    std::vector<double> millis_;
};

void BM_DepartmentTreeAndFirstScreen(benchmark::State& state)
{
    home();
    BenchWindow screen;
    PassTimes times;
    for (auto _ : state) {
        times.start();
        DepartModel::sharedInstance().clear();
        auto browser = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
        screen.window().setRootViewController(oskit::board::BoardStack::stackWithFirstBoard(browser));
        oskit::MainQueue::advanceBy(0);
        screen.window().layoutIfNeeded();
        benchmark::DoNotOptimize(oskit::ui::UIViewRenderer::imageOfScreen());
        times.stop();
    }
    state.counters["median_ms"] = times.medianMillis();
    std::int64_t usersBelow = 0;
    for (const auto& unit : DepartModel::sharedInstance().childOrgList()) usersBelow += unit->childUserCount();
    state.counters["units at the root"] = static_cast<double>(DepartModel::sharedInstance().childOrgList().size());
    state.counters["users below them"] = static_cast<double>(usersBelow);
}
BENCHMARK(BM_DepartmentTreeAndFirstScreen)->Unit(benchmark::kMillisecond);

void BM_ContactSearchKeystroke(benchmark::State& state, const std::string& text)
{
    state.counters["first_search_after_storing_ms"] = home().firstSearchMillis();
    PassTimes times;
    std::size_t found = 0;
    for (auto _ : state) {
        times.start();
        found = XJDataHelper::getUsersByKeyword_limit(text, 30).size();
        times.stop();
    }
    state.counters["median_ms"] = times.medianMillis();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_ContactSearchKeystroke, found_early, std::string("yonghu9"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ContactSearchKeystroke, found_in_a_few, std::string("99999"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ContactSearchKeystroke, found_nowhere, std::string("qq"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ContactSearchKeystroke, found_nowhere_long, std::string("yonghuq"))->Unit(benchmark::kMillisecond);

const bool treeRow = SideBySide::limit("department tree of 10,000 units and 100,000 users built, first screen drawn, median ms",
                                       "BM_DepartmentTreeAndFirstScreen", "median_ms", 1, 300);
const bool searchEarlyRow = SideBySide::limit("contact search keystroke at 100,000 users, found early, median ms",
                                              "BM_ContactSearchKeystroke/found_early", "median_ms", 1, 30);
const bool searchFewRow = SideBySide::limit("contact search keystroke at 100,000 users, found in a few, median ms",
                                            "BM_ContactSearchKeystroke/found_in_a_few", "median_ms", 1, 30);
const bool searchNowhereRow = SideBySide::limit("contact search keystroke at 100,000 users, found nowhere, median ms",
                                                "BM_ContactSearchKeystroke/found_nowhere", "median_ms", 1, 30);
const bool searchNowhereLongRow =
    SideBySide::limit("contact search keystroke at 100,000 users, long text found nowhere, median ms",
                      "BM_ContactSearchKeystroke/found_nowhere_long", "median_ms", 1, 30);

}  // namespace
