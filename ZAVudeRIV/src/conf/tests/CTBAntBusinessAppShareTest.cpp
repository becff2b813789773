/*
 * Drives a CTBAntBusiness as participant 3, watching a share by participant 5, and checks how it
 * treats app-share streams, annotation pages and the video scanner. The tests feed it resource
 * updates as the relay would, each carrying a path, an action, a writer and bytes. Results are
 * read back from the recording sink's event texts, from the recording tree's subscriptions and
 * sent messages, and from the engine's own page counts and sync info. Both recorders accumulate
 * through a test, so many checks compare totals or whole histories rather than the latest event.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CASInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"
#include "platform/sdemp/SdempUid.h"

namespace {

// The 5 is kSharer and the 1 is the low id ShareRecord writes, so this path, that record and
// document id 5 * 65536 + 1 = 327681 all name one share.
constexpr const char* kVideoPath = "/AS/5/1/VIDEO0";
constexpr uint16_t kSharer = 5;

// Answers no for every uid, including the presenter set on the engine, so no result in these tests
// rests on a right granted by the roster.
struct NoRights : IAntRoster {
  bool IsPresenter(uint16_t) override { return false; }
  bool MayAnnotate(uint16_t) override { return false; }
};

class CTBAntBusinessAppShareTest : public ::testing::Test {
 protected:
  CTBAntBusinessAppShareTest() {
    auto recording = std::make_unique<RecordingAntDataTree>();
    // Taken before the move, since the engine owns the tree afterwards; the pointer is good only
    // while the engine lives.
    tree = recording.get();
    engine = std::make_unique<CTBAntBusiness>(std::move(recording), 3, "viewer");
    engine->SetSink(&sink);
    engine->SetConfCfg(&cfg);
    engine->SetRoster(&roster);
    // The presenter is the sharer and not the engine's own id 3, which makes the engine a viewer;
    // frames are dropped once the two ids match.
    engine->SetPresenter(5);
    engine->SetSynchrStatus(1);
  }

  // An update of the sharer's, or of the writer given, as the relay names it.
  void Update(const char* aPath, uint8_t aAction, const std::string& aData = std::string(), uint16_t aWriter = kSharer) {
    // The record only points at this buffer, the path and the data, so it is valid just for the
    // call below.
    char writer[3] = {};
    EncodeUid(aWriter, writer, sizeof writer);
    sdemp_update_record update;
    update.path = aPath;
    update.action = aAction;
    update.uid.len = 2;
    update.uid.data = writer;
    update.param_bs.len = static_cast<uint32_t>(aData.size());
    update.param_bs.data = aData.empty() ? nullptr : aData.data();
    engine->OnRecvResourceUpdate_MeetingMgr(update);
  }

  static std::string ShareRecord(int32_t aAnnotationPage, uint16_t aSharer = kSharer) {
    CASInfo info;
    info.SetIdHigh(aSharer);
    info.SetIdLow(1);
    info.SetAnnotationStatus(aAnnotationPage);
    info.SetSize(1280, 720);
    CTBMemArchive archive;
    info.SerializeToArchive(archive);
    return std::string(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength());
  }
  void ShareInfo(int32_t aAnnotationPage) { Update("/MeetingMgr/Info/AS", CAntNetwork::kModify, ShareRecord(aAnnotationPage)); }

  // Matches the whole event text: "as-frame 1" would not count an "as-frame 10".
  size_t Count(const std::string& aEvent) const { return std::count(sink.events.begin(), sink.events.end(), aEvent); }

  NoRights roster;
  RecordingAntDataTree* tree = nullptr;
  RecordingAntSink sink;
  CConfCfg cfg;
  // Declared last so that it is destroyed first, while the roster, sink and configuration it was
  // given pointers to still exist.
  std::unique_ptr<CTBAntBusiness> engine;
};

TEST_F(CTBAntBusinessAppShareTest, FramesReachTheSinkOnlyWhenTheirHeaderFits) {
  Update(kVideoPath, CAntNetwork::kCreate);
  Update(kVideoPath, CAntNetwork::kModify, std::string(47, '\0'));
  Update(kVideoPath, CAntNetwork::kModify, std::string(48, '\0') + "0123456789");
  EXPECT_EQ(Count("as-frame 10"), 1u);
  // Counting by prefix catches a frame event of any length, so this shows that the 47-byte update,
  // one short of the 48-byte header, raised none.
  EXPECT_EQ(std::count_if(sink.events.begin(), sink.events.end(), [](const std::string& e) { return e.rfind("as-frame", 0) == 0; }), 1);

  cfg.SetClientType(3);
  // With client type 3 the header is 19 bytes: byte 2 holds that length and byte 15 the payload's,
  // here 4 for "abcd".
  std::string header(19, '\0');
  header[0] = 1;
  header[2] = 19;
  header[15] = 4;
  Update(kVideoPath, CAntNetwork::kModify, header + "abcd");
  Update(kVideoPath, CAntNetwork::kModify, header + "abc");  // the header says four
  std::string older = header;
  older[0] = 0;
  Update(kVideoPath, CAntNetwork::kModify, older + "abcd");
  EXPECT_EQ(Count("as-frame 4"), 1u);
  EXPECT_EQ(Count("as-frame 0"), 1u);

  engine->SetPresenter(3);  // a presenter does not watch its own share
  // Measured after the presenter changes, so events raised by the change itself are not mistaken
  // for a frame.
  const size_t before = sink.events.size();
  Update(kVideoPath, CAntNetwork::kModify, header + "abcd");
  EXPECT_EQ(sink.events.size(), before);
}

TEST_F(CTBAntBusinessAppShareTest, PlayingFollowsTheStreamAndTheWish) {
  // Asked before any stream exists, the wish is kept, and the stream's creation below acts on it.
  EXPECT_EQ(engine->PlayAntASVideo(), 1);
  ShareInfo(0);
  Update(kVideoPath, CAntNetwork::kCreate);
  // Compares the whole list, which also proves that neither the request nor the share record
  // subscribed before the stream was there.
  EXPECT_EQ(tree->subscriptions, std::vector<std::string>{std::string("+") + kVideoPath});
  EXPECT_EQ(Count("as-video start"), 1u);
  Update(kVideoPath, CAntNetwork::kDelete);
  EXPECT_EQ(tree->subscriptions.back(), std::string("-") + kVideoPath);
  EXPECT_EQ(Count("as-video stop"), 1u);
  Update(kVideoPath, CAntNetwork::kCreate);
  EXPECT_EQ(tree->subscriptions.size(), 2u);  // the wish went with the stream
  EXPECT_EQ(engine->StopPlayAntASVideo(), 1);
}

TEST_F(CTBAntBusinessAppShareTest, AnAnnotationPageOnTheShareIsShownAndRequestsGoToTheSharer) {
  ShareInfo(0);
  ShareInfo(7);
  EXPECT_GE(Count("as-ant on"), 1u);
  // The document id is the sharer's id in the high half and 1 in the low: 327681.
  EXPECT_EQ(engine->GetPageCount(3, 5 * 65536 + 1), 1u);  // the annotation page took the place of page 0
  EXPECT_EQ(engine->GetMySyncInfo().nModuleType, 3);
  EXPECT_EQ(engine->GetMySyncInfo().nPageId, 7);
  EXPECT_TRUE(engine->IsAsAnnotating());
  // While an annotation page is up the request returns 1 and sends nothing; once the page is back
  // to 0, the same request returns 0 and sends one message to the sharer's path.
  EXPECT_EQ(engine->AsRequesStartAnnotation(1), 1);
  EXPECT_TRUE(tree->sent.empty());

  ShareInfo(0);
  EXPECT_EQ(engine->AsRequesStartAnnotation(1), 0);
  ASSERT_EQ(tree->sent.size(), 1u);
  EXPECT_EQ(tree->sent[0].path, "/AS/5/1");

  // The same call returns 0 when no share is shown, as in the scanner test below; here it returns
  // 1, yet document 9 of module type 12 still gets its page.
  EXPECT_EQ(engine->VideoScannerEnable(9, 2), 1);  // the share is shown
  EXPECT_EQ(engine->GetPageCount(12, 9), 1u);
  Update("/MeetingMgr/Info/AS", CAntNetwork::kDelete);
  EXPECT_EQ(engine->GetPageCount(3, 5 * 65536 + 1), 0u);
}

// Only the sharer changes its share: another participant neither starts a share in its name, nor
// shows frames or pictures as its, nor takes it away; the sharer does all of these.
TEST_F(CTBAntBusinessAppShareTest, OnlyTheSharerChangesItsShare) {
  constexpr uint16_t kOther = 6;
  constexpr uint32_t kShareDoc = kSharer * 65536 + 1;
  std::string frame(48, '\0');
  frame += "0123456789";
  struct Row {
    const char* name;
    const char* path;
    uint8_t action;
    std::string data;
  };
  // The rows run in order on one engine, each building on what the sharer's update in the row
  // before left: the share with page 7, its stream, a frame, the picture for that page of document
  // 327681, and last the removal.
  const Row rows[] = {
      {"a share started in another's name", "/MeetingMgr/Info/AS", CAntNetwork::kModify, ShareRecord(7)},
      {"a share's stream made by another", kVideoPath, CAntNetwork::kCreate, {}},
      {"frames shown as another's share", kVideoPath, CAntNetwork::kModify, frame},
      {"a share's picture from another", "/BGPIC/AS/327681/7", CAntNetwork::kCreate, {}},
      {"a share taken away by another", "/MeetingMgr/Info/AS", CAntNetwork::kDelete, {}},
  };
  // Without this wish the sharer's stream would add no subscription to the state when it is
  // created.
  EXPECT_EQ(engine->PlayAntASVideo(), 1);
  // Puts page count, tree traffic and every event into one string, so a change in any of them
  // shows and a failure prints both sides.
  const auto state = [&] {
    std::string text = std::to_string(engine->GetPageCount(3, kShareDoc)) + " " + std::to_string(tree->updates.size()) +
                       " " + std::to_string(tree->subscriptions.size());
    for (const std::string& event : sink.events) text += "|" + event;
    return text;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string before = state();
    // The other participant goes first with the very bytes the sharer then sends; the sharer's
    // success shows that the writer, not the content, made the difference.
    Update(row.path, row.action, row.data, kOther);
    EXPECT_EQ(before, state());
    Update(row.path, row.action, row.data, kSharer);
    EXPECT_NE(before, state());
  }
}

// The share's stream is read by its whole first name, "AS", as the writer rules judge its writer: a
// stream another makes where the path only begins like it, which anyone may make, neither starts,
// shows frames in, nor stops the share's playing.
TEST_F(CTBAntBusinessAppShareTest, AStreamThatOnlyBeginsLikeTheSharesIsNone) {
  constexpr uint16_t kOther = 6;
  EXPECT_EQ(engine->PlayAntASVideo(), 1);
  ShareInfo(0);
  Update(kVideoPath, CAntNetwork::kCreate);
  // The share must already be playing, or a stop wrongly caused by the foreign delete could not
  // show.
  ASSERT_EQ(Count("as-video start"), 1u);
  std::string frame(48, '\0');
  frame += "0123456789";
  const auto state = [&] {
    std::string text = std::to_string(tree->subscriptions.size());
    for (const std::string& event : sink.events) text += "|" + event;
    return text;
  };
  const std::string before = state();
  // One path carries the sharer's id and the other the writer's own, so neither id makes the
  // longer first name count as the share's.
  for (const char* path : {"/ASX/5/1/VIDEO0", "/ASX/6/1/VIDEO0"}) {
    SCOPED_TRACE(path);
    Update(path, CAntNetwork::kCreate, {}, kOther);
    Update(path, CAntNetwork::kModify, frame, kOther);
    Update(path, CAntNetwork::kDelete, {}, kOther);
    // One check after all three updates is enough: subscriptions and events are histories, so a
    // start undone by the delete would still have left its entries.
    EXPECT_EQ(before, state());
  }
}

TEST_F(CTBAntBusinessAppShareTest, TheScannerPlaysWhenWantedAndStopsWithIt) {
  // As with the share, the wish comes first and the scanner's start acts on it.
  EXPECT_EQ(engine->PlayAntScanerVideo(), 1);
  EXPECT_EQ(engine->VideoScannerEnable(9, 2), 0);
  EXPECT_EQ(engine->GetMySyncInfo().nModuleType, 12);
  EXPECT_EQ(Count("scanner start 9/2"), 1u);
  EXPECT_EQ(engine->VideoScannerDisable(9, 2), 0);
  EXPECT_EQ(Count("scanner stop 9/2"), 1u);
  // Disabling the scanner also removes the document that enabling it had opened.
  EXPECT_EQ(engine->GetDocCount(), 0u);
}

}  // namespace
