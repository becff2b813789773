// Emoticon codes are turned into names for every message cell measured or drawn; the chat
// input runs its emoticon and mention bookkeeping on every keystroke.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "ZULPro/view/message/input/ElasticTextView.h"
#include "ZULPro/view/message/input/InputMentionTracker.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace {

constexpr int kMessages = 10000;
constexpr std::size_t kMessageUnits = 200;

// Messages of 200 UTF-16 units: Latin and Chinese words with an emoticon code every few words.
std::vector<std::string> messages()
{
    const auto& table = NSStringEmojiReplace::emoticons();
    const char* words[] = {"hello ", "会议 ", "tomorrow ", "/: ", "好的 ", "ok "};
    std::vector<std::string> list;
    for (int m = 0; m < kMessages; ++m) {
        std::string text;
        // Length is counted in UTF-16 units, not bytes: "会议 " is 3 units but 7 bytes in UTF-8.
        for (int w = 0; oskit::Utf16Text::length(text) < kMessageUnits; ++w) {
            // Every fourth piece is a code from the table, and m shifts both choices so that
            // neighbouring messages differ. For m = 0 the pieces start hello, 会议, tomorrow,
            // table[3], 好的, ok.
            text += (w % 4 == 3) ? std::string(table[static_cast<std::size_t>(m + w) % table.size()].code) : words[(m + w) % 6];
        }
        // The last piece may overshoot, so the text is cut back to 200 units, which can leave a
        // word or code incomplete at the end.
        list.push_back(oskit::Utf16Text::prefix(text, kMessageUnits));
    }
    return list;
}

void BM_EmoticonCodesToNames(benchmark::State& state)
{
    const auto list = messages();
    for (auto _ : state) {
        for (const auto& text : list) benchmark::DoNotOptimize(NSStringEmojiReplace::faceReplace(text));
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_EmoticonCodesToNames)->Unit(benchmark::kMillisecond);

// Passes each edit the field asks about to the tracker and returns its answer. It holds only a
// reference, so the tracker must outlive it.
class TrackingOwner : public ElasticTextViewDelegate {
public:
    explicit TrackingOwner(InputMentionTracker& tracker) : tracker_(tracker) {}
    bool elasticTextView_shouldChangeTextInRange_replacementText(ElasticTextView& view, oskit::ui::NSRange range,
                                                                 const std::string& text) override
    {
        return tracker_.shouldChangeText(view, range, text, false);
    }

private:
    InputMentionTracker& tracker_;
};

// 2,000 keystrokes: letters and blanks, 300 emoticons from the board, 20 picked mentions (a tenth
// of each in one cheap run).
void BM_TypingWithEmoticonsAndMentions(benchmark::State& state)
{
    oskit::VirtualClockScope clock{1'704'067'205'000'000};
    oskit::AppFolders::setResourcesFolder(std::string(ZUL_SOURCE_DIR) + "/ZULPro/view/message/input/Bundle");
    const auto& table = NSStringEmojiReplace::emoticons();
    const int kKeys = SideBySide::once() ? 200 : 2000;
    for (auto _ : state) {
        state.PauseTiming();
        // Made anew for each iteration so that mentions do not pile up, and declared before owner
        // and field so that it is destroyed after them.
        InputMentionTracker tracker(std::make_shared<InputTextAttachCache>());
        auto owner = std::make_shared<TrackingOwner>(tracker);
        auto field = ElasticTextView::initWithFrame({{0, 0}, {280, 36}});
        field->setMaxNumberOfLines(5);
        field->setDelegate(owner);
        state.ResumeTiming();
        for (int key = 0; key < kKeys; ++key) {
            // In each 100 keys one is a mention (99) and 15 are emoticons (remainders 3, 7 and 14
            // of 20). The two tests never hold together, so 2,000 keys give 20 mentions, 300
            // emoticons and 1,680 plain keys.
            if (key % 100 == 99) {
                field->internalTextView()->insertText("@");
                // The caret stands just after the typed "@", so location - 1 is the position of
                // that sign: in an empty field the caret moves to 1 and the mention starts at 0.
                tracker.insertMention(*field, field->selectedRange().location - 1, "member", "u" + std::to_string(key));
            } else if (key % 20 == 7 || key % 20 == 14 || key % 20 == 3) {
                const std::string tag(table[static_cast<std::size_t>(key) % table.size()].name);
                // The tracker hears of the emoticon before it is inserted, because the range is
                // the caret position in the text as it still is.
                tracker.shouldChangeText(*field, {field->selectedRange().location, 0}, tag, true);
                field->insertEmoijText(tag);
                field->refreshHeight();
            } else {
                field->internalTextView()->insertText(key % 6 == 5 ? " " : "x");
            }
            if (key % 50 == 0) oskit::MainQueue::runUntilIdle();
        }
        benchmark::DoNotOptimize(tracker.takePieces(field->text()));
        state.PauseTiming();
        // Work still queued is drained while the field and tracker exist, and outside the measured
        // time.
        oskit::MainQueue::runUntilIdle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_TypingWithEmoticonsAndMentions)->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(3));

}  // namespace
