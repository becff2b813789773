// The Message tab's list: a rebuild of 2,000 conversations over a store of 20,000 users and
// 1,000 groups (goal: under 50 ms), and an offline burst of 5,000 received messages, delivered
// 2 ms apart on the virtual clock, which must lead to a bounded number of rebuilds (reported as
// the counter "rebuilds").
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "SideBySide.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJLog.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/message/ChatBoard_iPhone.h"
#include "ZULPro/common/TopChatModel.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"
#include "bench/support/BenchHome.h"

namespace {

constexpr int kUsers = 20'000;
constexpr int kGroups = 1'000;
constexpr int kUserChats = 1'000;  // with the groups: 2,000 rows
// Message dates are decimal strings of microseconds counting back from this value, and the clock
// scopes below start at it, so no stored message lies in their future.
constexpr std::int64_t kStartMicros = 1'704'067'205'000'000;

// A home of its own for the whole run, removed at the end, with a signed-in user and a store of
// the given size.
class MessageListHome {
public:
    // Order matters: home_ is a member, so it exists before this body asks for the documents
    // folder. The database is chosen and the login set before the store is filled, and
    // TopChatModel reloads after that.
    MessageListHome()
    {
        if (!XJDataHelper::setDbName((oskit::AppFolders::documents() / "u1@S1.db").string())) std::abort();
        auto model = LoginModel::sharedInstance();
        model->setUserid("u1");
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserID("u1");
        info->setSSID("S1");
        model->setLoginInfo(info);
        fillStore();
        TopChatModel::sharedInstance().reloadData();
        // Marks g0, g7 and so on up to g133, all of them groups that fillStore adds.
        for (int i = 0; i < 20; ++i) TopChatModel::sharedInstance().setUserTopChat_withStatus("g" + std::to_string(i * 7), true);
    }
private:
    static void fillStore()
    {
        // All inserts share one transaction, so the fill needs one commit and not one for each of
        // many thousand rows.
        XJDataHelper::beginTransaction();
        for (int i = 0; i < kUsers; ++i) {
            XJUser user;
            user.setID("u" + std::to_string(1000 + i));
            user.setName("User " + std::to_string(i));
            user.setSsid("S1");
            XJDataHelper::addUser(user);
        }
        for (int i = 0; i < kGroups; ++i) {
            XJGroup group;
            group.setID("g" + std::to_string(i));
            group.setName("Group " + std::to_string(i));
            group.setType(i % 10 == 0 ? XJGroup::TYPE_FIXGROUP() : 0);
            XJDataHelper::insertGroup(group);
            XJGroupMsg msg;
            msg.setId("gm" + std::to_string(i));
            msg.setGroupID(group.ID());
            msg.setGroupName(group.name());
            // Group messages take the even millisecond offsets and the user messages below take
            // the odd ones: 0, 2, 4 back from the start against 1, 3, 5. No two dates are equal,
            // and sorted by date the two kinds alternate.
            msg.setDate(std::to_string(kStartMicros - 2 * i * 1000));
            msg.setSubject("group news " + std::to_string(i) + " /:wx");
            XJDataHelper::updateRecentByGroupMsg_needCheckTime(msg, false);
        }
        for (int i = 0; i < kUserChats; ++i) {
            XJNormalMsg msg;
            msg.setId("m" + std::to_string(i));
            // Every third user writes: u1000, u1003 and so on up to u3997. The sender name matches
            // the stored user's, as both come from index i * 3.
            msg.setFromID("u" + std::to_string(1000 + i * 3));
            msg.setFromName("User " + std::to_string(i * 3));
            msg.setReceivers("u1");
            msg.setDate(std::to_string(kStartMicros - (2 * i + 1) * 1000));
            msg.setSubject("see you at " + std::to_string(i));
            msg.setType("0");
            msg.setComingType(0);
            msg.setStatus(4);
            XJDataHelper::insertNormalMsg(msg);
            XJDataHelper::updateRecentByNomalMsg_needCheckTime(msg, false);
        }
        XJDataHelper::commit();
    }

    BenchHome home_{"message-list-bench"};
};

// The list shown in a window as the Message tab shows it.
struct ShownList {
    ShownList()
    {
        oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
        board = oskit::board::Board::board<ChatBoard_iPhone>();
        stack = oskit::board::BoardStack::stackWithFirstBoard(board);
        window = std::make_shared<oskit::ui::UIWindow>();
        window->makeKeyAndVisible();
        window->setRootViewController(stack);
        oskit::MainQueue::advanceBy(0);
    }
    std::shared_ptr<ChatBoard_iPhone> board;
    std::shared_ptr<oskit::board::BoardStack> stack;
    std::shared_ptr<oskit::ui::UIWindow> window;
};

MessageListHome& home()
{
    // Built on the first call and kept until the program exits. Each benchmark calls home() before
    // its loop, so the fill happens once and is not timed.
    static MessageListHome shared;
    return shared;
}

void BM_ConversationListRebuild(benchmark::State& state)
{
    home();
    oskit::VirtualClockScope clock{kStartMicros};
    ShownList shown;
    for (auto _ : state) {
        shown.board->reloadView();
        // Layout is forced inside the timed loop; otherwise it could be put off to a later pass
        // and go unmeasured.
        shown.window->layoutIfNeeded();
    }
    state.counters["rows"] = static_cast<double>(shown.board->conversationArray().size());
}
BENCHMARK(BM_ConversationListRebuild)->Unit(benchmark::kMillisecond);

// The part of a rebuild that reads the store: the rows with their names and unread counts.
void BM_ConversationsFromTheStore(benchmark::State& state)
{
    home();
    for (auto _ : state) benchmark::DoNotOptimize(XJIM::getInstance().getConversations());
}
BENCHMARK(BM_ConversationsFromTheStore)->Unit(benchmark::kMillisecond);

void BM_OfflineBurstOf5000Messages(benchmark::State& state)
{
    home();
    oskit::VirtualClockScope clock{kStartMicros};
    ShownList shown;
    std::size_t rebuilds = 0;
    for (auto _ : state) {
        // Comparing with the count at the start leaves out rebuilds caused by showing the list or
        // by an earlier iteration. The reported counter is the last iteration's figure.
        const std::size_t before = shown.board->rebuildCount();
        for (int i = 0; i < 5'000; ++i) {
            auto msg = std::make_shared<XJNormalMsg>();
            msg->setId("burst" + std::to_string(i));
            // All messages come from one sender who already has a chat in the store (i = 1 in the
            // fill gives u1003), so the burst concerns an existing conversation.
            msg->setFromID("u1003");
            msg->setFromName("User 3");
            msg->setSubject("offline " + std::to_string(i));
            msg->setComingType(0);
            msg->setStatus(4);
            oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_MSG_RECEIVED(), msg);
            // 5,000 steps of 2 ms make 10 s of virtual time, so timers that fall due can fire
            // between messages.
            oskit::MainQueue::advanceBy(2);
        }
        // One more virtual second lets a rebuild still waiting on a timer run before the count is
        // read.
        oskit::MainQueue::advanceBy(1000);
        rebuilds = shown.board->rebuildCount() - before;
    }
    state.counters["rebuilds"] = static_cast<double>(rebuilds);
}
BENCHMARK(BM_OfflineBurstOf5000Messages)->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(3));

}  // namespace
