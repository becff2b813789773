// Speed of the document library: a 200-page document of mixed shapes and drawing objects written
// and read back, and a memory archive growing to a 16 MiB page.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"
#include "ndf/trunk/src/NdfObj/CNDFBrush.h"
#include "ndf/trunk/src/NdfObj/CNDFPath.h"
#include "ndf/trunk/src/NdfObj/CNDFPen.h"
#include "ndf/trunk/src/NdfObj/CNDFStringObject.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoFreeform.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGeneral.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGroup.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/Util/NDFFileUtil.h"
#include "ndf/trunk/src/Util/NDFTime.h"

namespace {

// Writing and reading both count pages from 1 to this number. Page numbers are cast to uint16_t,
// so it must not exceed 65535.
constexpr int kPages = 200;

// The library's clocks with its pauses counted, never waited out: a benchmark measures work, and
// a pause only means that a page file was missing.
class NoWaitClock {
public:
    NoWaitClock()
    {
        NDFTimeSource source = NDFSystemTimeSource();
        source.sleepMilliseconds = [](uint32_t) { ++s_pauses; };
        NDFSetTimeSource(&source);
    }
    ~NoWaitClock() { NDFSetTimeSource(nullptr); }
    // A copy would call NDFSetTimeSource(nullptr) when it died, while the first object still
    // counted on its own source being set.
    NoWaitClock(const NoWaitClock&) = delete;
    NoWaitClock& operator=(const NoWaitClock&) = delete;

    // Static, so that the lambda can reach it without a capture. It adds up over the whole process
    // and is not set back between runs.
    static int s_pauses;
};
int NoWaitClock::s_pauses = 0;

std::string ScratchFolder()
{
    // mkdtemp writes the chosen name over the six X characters, so this must be a writable array
    // and not a pointer to a literal. On failure the function returns an empty string, which the
    // caller tests for.
    char pattern[] = "/tmp/ndf_bench_XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

// Stops at the first page that fails. FillPage puts objects on every page, so a page without
// drawing objects counts as a failure even if changing to it worked.
bool ReadEveryPage(CNDFDocument& document)
{
    for (int pageNo = 1; pageNo <= kPages; ++pageNo) {
        if (!document.ChangeToPage(pageNo)) return false;
        const CNDFPage* page = document.GetWorkingPageForReading();
        if (!page || !page->IsInMemory() || page->GetDrawingObjects().empty()) return false;
    }
    return true;
}

// Makes 101 AddObject calls per page: 10 pens, 10 brushes, 20 each of path shapes, freeforms,
// boxes and labels, and one group. Over 200 pages that is 20,200 calls.
void FillPage(CNDFDocument& document, CNDFPage* page, int pageNo)
{
    for (int i = 0; i < 10; ++i) {
        auto* pen = new CNDFPen;
        // i % 3 gives only three different pens among the ten, while the brushes below differ in
        // each round. Neither depends on the page number, so every page brings the same set.
        pen->SetPen({1, static_cast<int16_t>(i % 3), {1, 2, 3, 4}, 0}, {});
        document.AddObject(pen, NDF_KIND_RESOURCE, false, nullptr);
        auto* brush = new CNDFBrush;
        brush->GetBrush() = {5, {1, 2, 3, 4}, static_cast<uint32_t>(i), {}};
        document.AddObject(brush, NDF_KIND_RESOURCE, false, nullptr);
    }
    auto* group = new CNDFShapeGroup;
    for (int i = 0; i < 20; ++i) {
        auto* path = new CNDFPath;
        std::vector<NDFControlPoint> points;
        // The points are computed, so each run writes the same data. For p = 49 and i = 19 the
        // point is x = 362, y = 637 % 400 = 237, with last value 1.
        for (int p = 0; p < 50; ++p) points.push_back({p * 7 + i, (p * 13) % 400, static_cast<uint8_t>(p % 4)});
        path->SetControlPoints(points);
        auto* general = new CNDFShapeGeneral;
        general->AddDrawingObject(path);
        document.AddObject(general, NDF_KIND_SHAPE, false, nullptr);
        auto* freeform = new CNDFShapeAutoFreeform;
        freeform->SetPoints({{0, 0}, {100, pageNo}, {200, i}}, {0, 1, 1});
        document.AddObject(freeform, NDF_KIND_SHAPE, false, nullptr);
        auto* box = new CNDFShapeAutoShape;
        box->SetAutoShape(5, {i, pageNo});
        document.AddObject(box, NDF_KIND_SHAPE, false, nullptr);
        // The box is now known in two places: the document got it by AddObject, and the group
        // refers to it through this item.
        group->AddShapeItem(new NDFShapeItem{i, i, box});
        // The count is raised along with each item and ends at 20. It is cast to uint8_t, so more
        // than 255 items would wrap.
        group->SetMemberCount(static_cast<uint8_t>(group->GetMemberCount() + 1));
        auto* label = new CNDFStringObject;
        // 10 is the length of the text without its terminating zero and has to change with it.
        label->SetText(0, "label text", 10);
        document.AddObject(label, NDF_KIND_RESOURCE, false, nullptr);
    }
    // Added last, when all 20 items are in the group. This is the only AddObject call here that
    // names the page.
    document.AddObject(group, NDF_KIND_GROUP, false, page);
}

void BM_WriteAndReadDocumentOf200Pages(benchmark::State& state)
{
    // Needs a name: a temporary would be destroyed at the end of this line and take the replaced
    // pauses with it.
    const NoWaitClock clock;
    const std::string folder = ScratchFolder();
    if (folder.empty() || !SetNDFTempPath(folder.c_str())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    for (auto _ : state) {
        // A new document for every pass, so building and destroying it are part of the measured
        // time.
        CNDFDocument document(false);
        for (int pageNo = 1; pageNo <= kPages; ++pageNo) {
            CNDFPage* page = document.NewPage(static_cast<uint16_t>(pageNo));
            FillPage(document, page, pageNo);
            document.FinishPage(static_cast<uint16_t>(pageNo));
            document.SetWorkingPageForReading(page);
        }
        // Every pass saves to the same path. The pages are read back only if saving succeeded.
        if (!document.FileSaveAs((folder + "/bench.NDF").c_str()) || !ReadEveryPage(document)) {
            state.SkipWithError(NoWaitClock::s_pauses ? "a page file was missing"
                                                      : "a page was not saved or not read back");
            // SkipWithError does not leave the loop by itself. Breaking out, and not returning,
            // still reaches the removal of the folder.
            break;
        }
    }
    NDFRemoveDirectory(folder.c_str(), nullptr);
}
BENCHMARK(BM_WriteAndReadDocumentOf200Pages)->Unit(benchmark::kMillisecond);

void BM_MemoryArchiveGrowsToA16MiBPage(benchmark::State& state)
{
    // The chunk size must be above 0, or the write loop below would never advance.
    const std::vector<uint8_t> chunk(static_cast<size_t>(state.range(0)), 0x5A);
    constexpr uint32_t kPageBytes = 16u << 20;
    for (auto _ : state) {
        CNDFMemArchive archive;
        // The last write may go past the page size: chunks of 9 bytes take 1,864,136 writes and
        // end 8 bytes over 16 MiB. Chunks of 1 MiB take exactly 16 writes.
        for (uint32_t written = 0; written < kPageBytes; written += static_cast<uint32_t>(chunk.size())) {
            archive.Write(chunk.data(), static_cast<uint32_t>(chunk.size()));
        }
        benchmark::DoNotOptimize(archive.GetBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_MemoryArchiveGrowsToA16MiBPage)->Arg(9)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
