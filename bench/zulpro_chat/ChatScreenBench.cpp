// The chat screen over a one-to-one chat of 100,000 stored messages (mixed texts with emoticons,
// every tenth outgoing): opening it until its first page is drawn (goal: under 16 ms of layout
// for the page), and one page of older messages read and laid out at the offsets 0, 10,000 and
// 99,990 (the last page), with the store's query alone beside it (its OFFSET walk grows with
// the offset).
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "bench/support/BenchWindow.h"
#include "bench/support/SignedInBenchHome.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIViewRenderer.h"

namespace {

constexpr int kMessages = 100'000;
constexpr std::int64_t kStartMicros = BenchWindow::kStartMicros;
constexpr const char* kPartner = "u2";

class ChatHome {
public:
    ChatHome() { fillStore(); }

private:
    static void fillStore()
    {
        XJDataHelper::beginTransaction();
        for (const char* id : {"u1", kPartner}) {
            XJUser user;
            user.setID(id);
            user.setName(std::string("User ") + id);
            XJDataHelper::addUser(user);
        }
        for (int i = 0; i < kMessages; ++i) {
            const bool out = i % 10 == 0;
            XJNormalMsg msg;
            msg.setId("m" + std::to_string(i));
            msg.setFromID(out ? "u1" : kPartner);
            msg.setReceivers(out ? kPartner : "u1");
            msg.setDate(std::to_string(kStartMicros + static_cast<std::int64_t>(i) * 30'000'000));
            msg.setSubject("message " + std::to_string(i) + (i % 3 ? " with a smile /:wx and more words" : ""));
            msg.setType("0");
            msg.setContentType("Text/Text");
            msg.setComingType(out ? 1 : 0);
            msg.setStatus(out ? 1 : 5);
            XJDataHelper::insertNormalMsg(msg);
        }
        XJDataHelper::commit();
    }

    SignedInBenchHome home_{"chat-screen-bench"};
};

ChatHome& home()
{
    static ChatHome shared;
    return shared;
}

std::shared_ptr<XJConversation> partnerChat()
{
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(kPartner);
    conversation->setName("User u2");
    conversation->setType("0");
    return conversation;
}

void BM_OpenChatToFirstPageDrawn(benchmark::State& state)
{
    home();
    BenchWindow screen;
    auto* window = &screen.window();
    for (auto _ : state) {
        auto chat = oskit::board::Board::board<ChatDetailBoard_iPhone>();
        chat->setConversation(partnerChat());
        window->setRootViewController(oskit::board::BoardStack::stackWithFirstBoard(chat));
        oskit::MainQueue::advanceBy(0);
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(oskit::ui::UIViewRenderer::imageOfScreen());
        state.PauseTiming();
        window->setRootViewController(nullptr);
        oskit::MainQueue::advanceBy(3000);  // the read marks and the badge
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenChatToFirstPageDrawn)->Unit(benchmark::kMillisecond);

// One older page as the screen reads it: ten records at the offset, each made a message model
// and laid out as a row.
void BM_OlderPageAtOffset(benchmark::State& state)
{
    home();
    const auto offset = state.range(0);
    for (auto _ : state) {
        const auto page = XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf(
            std::string(kPartner), ChatDetailBoard_iPhone::PAGE_SIZE, offset, false);
        for (const auto& record : page) {
            auto model = std::make_shared<Message>();
            model->setMsg(record);
            auto row = ChatCellFrame::init();
            row->setMessage(model);
            benchmark::DoNotOptimize(row->cellHeight());
        }
    }
}
BENCHMARK(BM_OlderPageAtOffset)->Arg(0)->Arg(10'000)->Arg(kMessages - 10)->Unit(benchmark::kMillisecond);

// The store's part of a page alone: the query at the offset.
void BM_StorePageAtOffset(benchmark::State& state)
{
    home();
    for (auto _ : state) {
        benchmark::DoNotOptimize(XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf(
            std::string(kPartner), ChatDetailBoard_iPhone::PAGE_SIZE, state.range(0), false));
    }
}
BENCHMARK(BM_StorePageAtOffset)->Arg(0)->Arg(10'000)->Arg(kMessages - 10)->Unit(benchmark::kMillisecond);

}  // namespace
