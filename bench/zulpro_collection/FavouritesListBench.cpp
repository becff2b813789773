// The favourites list of 5,000 favourites (texts with emoticons, files, places, and mixed
// favourites of text around a file), as the list shows them once the server's list is stored:
// the rebuild of every layout record, and scrolling the list through a table that reuses its
// rows, each frame drawn at scale 2. A frame should take under 16 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJMessage.h"
#include "SideBySide.h"
#include "ZULPro/view/Collection/CollectListController.h"
#include "ZULPro/view/message/media/resources/MediaResources.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "bench/support/BenchHome.h"
#include "bench/support/BenchWindow.h"
#include "bench/support/DemoSignIn.h"
#include "bench/support/NumberedId.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIViewRenderer.h"

namespace {

using namespace oskit::ui;

// By the last digit of the index these are 3,000 texts, 1,000 files, 500 places and 500 mixed
// favourites.
constexpr int kFavourites = 5'000;
constexpr double kScrollPerFrame = 40;  // points: a brisk flick
constexpr double kScale = 2;

// Stores one part of a favourite. The part is tied to it by carrying the favourite's ID as message
// ID together with the collect message type. It gets no path and status 0, as no file is written
// for it.
void storeItem(const std::string& collectID, int index, int type, const std::string& name)
{
    XJAttach item;
    item.setId(collectID + "-" + std::to_string(index));
    item.setMsgID(collectID);
    item.setMsgType(XJMessage::MSGTYPE_COLLECT());
    item.setType(type);
    item.setName(name);
    item.setSize(48'000);
    item.setStatus(0);
    XJDataHelper::insertAttach(item);
}

// Stores one favourite, its shape chosen by i % 10. Everything but the shape and the varying names
// is the same, so a given index yields the same favourite in both benchmarks.
void storeFavourite(int i)
{
    const std::string id = NumberedId("c", i);
    XJColloect collect;
    collect.setID(id);
    collect.setSendID(NumberedId("u", 100 + i % 7));
    collect.setSendName("Member " + std::to_string(i % 7));
    collect.setSource("Team " + std::to_string(i % 5));
    // Each favourite is 60,000,000 microseconds, one minute, older than the one before, so index 0
    // is the newest.
    collect.setCreateDate(std::to_string(BenchWindow::kStartMicros - i * 60'000'000LL));
    const std::string words = "See you at the meeting /:wx about plan " + std::to_string(i) + " www.example.com";
    switch (i % 10) {
    // A plain text lives in the content alone and has no items.
    case 0: case 1: case 2: case 3: case 4: case 5: collect.setContent(words); break;
    case 6: case 7: storeItem(id, 0, XJAttach::TYPE_FILE(), "report " + std::to_string(i) + ".pdf"); break;
    case 8:
        // A place is written twice, as the content and as the name of its item.
        collect.setContent("31.2;121.4;88 Century Ave;Tower A");
        storeItem(id, 0, XJAttach::TYPE_LOCATION(), "31.2;121.4;88 Century Ave;Tower A");
        break;
    default:
        // The mixed favourite leaves the content unset and carries its words in items, whose
        // indexes 0 to 2 place the file between the two texts.
        storeItem(id, 0, XJAttach::TYPE_TEXT(), words);
        storeItem(id, 1, XJAttach::TYPE_FILE(), "slides.pptx");
        storeItem(id, 2, XJAttach::TYPE_TEXT(), "after the file");
        break;
    }
    XJDataHelper::insertCollect(collect);
}

// The stored favourites and the list screen in a phone's window.
class FavouritesScreen {
public:
    // Needs a BenchHome made beforehand. The list screen is created only after the resources
    // folder, the user and the stored favourites are in place, so it never starts on a half-filled
    // store.
    FavouritesScreen()
    {
        const auto bundle = oskit::AppFolders::home() / "Bundle";
        if (!MessageResources::writeInto(bundle) || !MediaResources::writeInto(bundle)) std::abort();
        oskit::AppFolders::setResourcesFolder(bundle);
        signInDemoUser();
        XJDataHelper::beginTransaction();
        for (int i = 0; i < kFavourites; ++i) storeFavourite(i);
        XJDataHelper::commit();
        list = std::make_shared<CollectListController>();
        list->view()->setFrame(CGRectMake(0, 0, 375, 667));
        window_.window().addSubview(list->view());
    }

    // Declared before the list, so it is built first and outlives the list whose view it holds.
    BenchWindow window_;
    std::shared_ptr<CollectListController> list;
};

void BM_FavouritesListRebuild(benchmark::State& state)
{
    // Must come before the screen, which writes into this home, and so is also destroyed after it.
    // Each benchmark fills a store of its own.
    BenchHome home("zulpro-favourites");
    FavouritesScreen screen;
    for (auto _ : state) {
        // Only this rebuild is timed; storing the favourites and making the screen happen before
        // the loop.
        screen.list->getCollectMsg();
        benchmark::DoNotOptimize(screen.list->cellFrameArr().data());
    }
    state.counters["favourites"] = double(screen.list->collectArray().size());
}
BENCHMARK(BM_FavouritesListRebuild)->Unit(benchmark::kMillisecond)->MinTime(SideBySide::minTime(3.0));

void BM_ScrollFavouritesAtScale2(benchmark::State& state)
{
    BenchHome home("zulpro-favourites");
    FavouritesScreen screen;
    // Fills the list once, outside the timing. The layout that follows must come before the
    // content size is read, as the scroll range is taken from it.
    screen.list->getCollectMsg();
    auto& table = *screen.list->tableView();
    table.layoutIfNeeded();
    const double bottom = table.contentSize().height - table.bounds().size.height;
    double offset = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // The offset moves before the frame is drawn, so the first frame is at 40, and it returns
        // to 0 when a step would pass the bottom.
        offset = offset + kScrollPerFrame > bottom ? 0 : offset + kScrollPerFrame;
        table.setContentOffset({0, offset});
        table.layoutIfNeeded();
        auto picture = UIViewRenderer::imageOfView(table, kScale);
        benchmark::DoNotOptimize(picture);
        // Inside the timed loop on purpose of the count: main queue work that a frame leaves
        // behind is charged to that frame and cannot pile up over later ones.
        oskit::MainQueue::runUntilIdle();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["rows"] = double(table.numberOfRowsInSection(0));
}
BENCHMARK(BM_ScrollFavouritesAtScale2)->Unit(benchmark::kMillisecond)->MinTime(SideBySide::minTime(5.0));

// The constant exists so that the call runs while the program starts. The name must match the
// registered benchmark exactly, including the "/min_time:5.000" that the library appends for a
// minimum time of 5.0; changing that time above means changing it here too.
const bool scrollRow = SideBySide::limitTime("favourites list of 5,000 rows scrolled and drawn, ms a frame",
                                             "BM_ScrollFavouritesAtScale2/min_time:5.000", 16);

}  // namespace
