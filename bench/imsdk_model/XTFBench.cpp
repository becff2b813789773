// XTF content of a 100-item message: writing the document and reading it back.
#include <benchmark/benchmark.h>

#include "IMSDK/model/IMXTFAT.h"
#include "IMSDK/model/IMXTFFile.h"
#include "IMSDK/model/IMXTFLocation.h"
#include "IMSDK/model/IMXTFManager.h"
#include "IMSDK/model/IMXTFSharp.h"
#include "IMSDK/model/IMXTFText.h"

namespace {

// One reply plus 99 items from the loop make 100. The remainder of i picks the kind: 20 each of
// text, AT, sharp and file, and 19 locations, as i stops at 98.
std::shared_ptr<IMXTFManager> hundredItems()
{
    auto manager = IMXTFManager::init();
    manager->addItem(IMXTFReply::initWithMsgID_userName("6F9619FF-8B86-D011-B42D-00C04FC964FF", "王芳"));
    for (int i = 0; i < 99; ++i) {
        switch (i % 5) {
        case 0:
            // The ampersand and angle brackets have to be escaped in XML, and the Chinese text is
            // multi-byte, so both paths are exercised.
            manager->addItem(IMXTFText::init("Meeting notes & action items <draft> 会议纪要 " +
                                             std::to_string(i)));
            break;
        case 1:
            manager->addItem(IMXTFAT::init("1000" + std::to_string(i) + ";李雷"));
            break;
        case 2:
            manager->addItem(IMXTFSharp::init("release-" + std::to_string(i)));
            break;
        case 3:
            manager->addItem(IMXTFFile::initWithName_andSize_andType_andInfo_andHost(
                "report-" + std::to_string(i) + ".pdf", 1048576 + i, 0,
                "report.pdf;7C9E6679-7425-40DE-944B-E07FC1F90AE7", "files.example.com:6667"));
            break;
        default:
            manager->addItem(IMXTFLocation::initWithLatitude_andLongitude_andLocationInfo_andLocationName(
                39.908722f, 116.397499f, "No. 1 East Chang'an Avenue", "Gate"));
        }
    }
    return manager;
}

// The items are built once outside the loop, so only the writing is timed. They do not change
// between passes, so the last document's length serves for all of them.
void BM_XTFWrite100Items(benchmark::State& state)
{
    const auto manager = hundredItems();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string document = manager->toXTFXml();
        bytes = document.size();
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_XTFWrite100Items);

void BM_XTFRead100Items(benchmark::State& state)
{
    const std::string document = hundredItems()->toXTFXml();
    for (auto _ : state) {
        auto manager = IMXTFManager::initWithString(document);
        // The document comes from the writer above, so this checks a round trip. The count
        // includes the reply item; a shorter list would mean a faster but incomplete read.
        if (manager->getItemList().size() != 100)
            state.SkipWithError("document did not read back whole");
        benchmark::DoNotOptimize(manager);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_XTFRead100Items);

} // namespace
