// The settings of a group of 2,000 members: opening them (the members read from the store and
// sorted, the first frame laid out and drawn) and one frame of scrolling through them, the
// member grid drawn anew each time its row comes back into view. Goal: under 16 ms a frame.
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"
#include "SideBySide.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/ChatGroupSettingBoard_iPhone.h"
#include "ZULPro/view/contants/resources/ContactsResources.h"
#include "bench/support/BenchHome.h"
#include "bench/support/NumberedId.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"

namespace {

// Sets the loop in fillStore; the row titles at the end of the file spell out 2,000 as text and
// have to be changed with it.
constexpr int kMembers = 2'000;

// A signed-in member of one big group: every member stored with a name, a tenth administrators.
class GroupHome {
public:
    // home_ is a member, so it is constructed before this body asks AppFolders for any path. A
    // failed step aborts the process, since timings over a missing store or missing resources
    // would mean nothing.
    GroupHome()
    {
        if (!XJDataHelper::setDbName((oskit::AppFolders::documents() / "u1@S1.db").string())) std::abort();
        const auto bundle = oskit::AppFolders::home() / "Bundle";
        if (!ContactsResources::writeInto(bundle)) std::abort();
        oskit::AppFolders::setResourcesFolder(bundle);
        // The user and site ids repeat those in the store's file name above, and u1 is also the
        // group's owner in fillStore.
        auto model = LoginModel::sharedInstance();
        model->setUserid("u1");
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserID("u1");
        info->setSSID("S1");
        model->setLoginInfo(info);
        fillStore();
    }

    std::shared_ptr<XJGroup> group() const { return XJDataHelper::getGroupByID(std::string("g1")); }

private:
    static void fillStore()
    {
        // One transaction spans the group, the users and their relations, 4,001 inserts in all,
        // instead of a commit for each.
        XJDataHelper::beginTransaction();
        XJGroup group;
        group.setID("g1");
        group.setName("Everybody");
        group.setType(XJGroup::TYPE_PROGROUP());
        group.setOwnerID("u1");  // the signed-in user: every row, and the grid's buttons
        group.setUserCount(5000);
        XJDataHelper::insertGroup(group);
        for (int n = 1; n <= kMembers; ++n) {
            XJUser user;
            user.setID(NumberedId("u", n));
            // The number in the name falls as n rises, so members are not stored in name order and
            // sorting has work to do: n = 1 gives "Member 1999", n = 3 gives "成员 1997", n = 2000
            // gives "Member 0".
            user.setName((n % 3 ? "Member " : "成员 ") + std::to_string(kMembers - n));
            user.setSsid("S1");
            XJDataHelper::addUser(user);
            XJRelation relation;
            relation.setType(XJRelation::TYPE_GROUP());
            relation.setParentID("g1");
            relation.setUserID(user.ID());
            // Ids 10, 20 and so on up to 2000 get "1", which makes 200 administrators.
            relation.setExtData(n % 10 == 0 ? "1" : "0");
            XJDataHelper::insertRelation(relation);
        }
        XJDataHelper::commit();
    }

    BenchHome home_{"group-settings-bench"};
};

GroupHome& home()
{
    // Built on the first call and shared by both benchmarks, which call home() ahead of their
    // loops so that filling the store stays out of the timings.
    static GroupHome shared;
    return shared;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Screen {
    std::shared_ptr<oskit::ui::UIWindow> window;
    std::shared_ptr<ChatGroupSettingBoard_iPhone> board;
};

// The board gets its group before it becomes part of the window, then the main queue is run
// without advancing time, and layout comes last. The group is read from the store on each call, so
// that read counts towards the opening time.
Screen openSettings()
{
    Screen screen;
    screen.window = std::make_shared<oskit::ui::UIWindow>();
    screen.window->makeKeyAndVisible();
    screen.board = oskit::board::Board::board<ChatGroupSettingBoard_iPhone>();
    screen.board->setGroup(home().group());
    screen.window->setRootViewController(oskit::board::BoardStack::stackWithFirstBoard(screen.board));
    oskit::MainQueue::advanceBy(0);
    screen.window->layoutIfNeeded();
    return screen;
}

void BM_GroupSettingsOpened(benchmark::State& state)
{
    home();
    oskit::VirtualClockScope clock{1'704'067'205'000'000};
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
    // Created after setSize because it takes its size from the screen's bounds; its scale of 2
    // repeats the one given there.
    auto context = oskit::ui::CGContext::createBitmap(oskit::ui::UIScreen::mainScreen().bounds().size, 2, true);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto screen = openSettings();
        screen.window->drawHierarchy(*context);
        // The time is taken before the screen goes out of scope, so tearing it down is left out of
        // ms_a_frame, though the library's own time per iteration includes it.
        total += millisecondsSince(start);
        benchmark::DoNotOptimize(screen.board->groupMembers().size());
    }
    state.counters["ms_a_frame"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GroupSettingsOpened)->Unit(benchmark::kMillisecond);

void BM_GroupSettingsScrollFrame(benchmark::State& state)
{
    home();
    oskit::VirtualClockScope clock{1'704'067'205'000'000};
    // The smallest screen, where the rows scroll furthest: every other frame the grid's row
    // leaves the screen and the next brings it back, built and drawn anew.
    oskit::ui::UIScreen::mainScreen().setSize({320, 480}, 2);
    auto context = oskit::ui::CGContext::createBitmap(oskit::ui::UIScreen::mainScreen().bounds().size, 2, true);
    // Opened once, outside the loop, so the frames timed below contain scrolling only. It must
    // outlive the table reference taken from its board.
    auto screen = openSettings();
    auto& table = *screen.board->tableView();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Jumps between the two ends: from the top to the maximum offset, and from any offset
        // above 0 back to the top. ms_a_frame is therefore the mean over both kinds of frame.
        table.setContentOffset({0, table.contentOffset().y > 0 ? 0 : table.maximumContentOffset().y});
        screen.window->layoutIfNeeded();
        screen.window->drawHierarchy(*context);
        total += millisecondsSince(start);
    }
    state.counters["ms_a_frame"] = total / static_cast<double>(state.iterations());
    state.counters["members"] = static_cast<double>(screen.board->groupMembers().size());
    // A value of 0 here would mean the content fits the screen and the loop moved nothing.
    state.counters["scrolled_points"] = table.maximumContentOffset().y;
}
BENCHMARK(BM_GroupSettingsScrollFrame)->Unit(benchmark::kMillisecond);

// The benchmark and counter are named by strings, so renaming the function or the "ms_a_frame" key
// means changing them here too; the compiler will not notice a mismatch.
const bool openedRow = SideBySide::limit("group settings of 2,000 members opened and drawn, ms a frame",
                                         "BM_GroupSettingsOpened", "ms_a_frame", 1, 16);
const bool scrollRow = SideBySide::limit("group settings of 2,000 members scrolled and drawn, ms a frame",
                                         "BM_GroupSettingsScrollFrame", "ms_a_frame", 1, 16);

}  // namespace
