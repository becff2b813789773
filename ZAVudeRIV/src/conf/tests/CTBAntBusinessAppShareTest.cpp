#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CASInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/UnpackVideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"

namespace {

constexpr const char* kVideoPath = "/AS/5/1/VIDEO0";

class CTBAntBusinessAppShareTest : public ::testing::Test {
 protected:
  CTBAntBusinessAppShareTest() {
    auto recording = std::make_unique<RecordingAntDataTree>();
    tree = recording.get();
    engine = std::make_unique<CTBAntBusiness>(std::move(recording), 3, "viewer");
    engine->SetSink(&sink);
    engine->SetConfCfg(&cfg);
    engine->SetPresenter(5);
    engine->SetSynchrStatus(1);
  }

  void Update(const char* aPath, uint8_t aAction, const std::string& aData = std::string()) {
    sdemp_update_record update;
    update.path = aPath;
    update.action = aAction;
    update.param_bs.len = static_cast<uint32_t>(aData.size());
    update.param_bs.data = aData.empty() ? nullptr : aData.data();
    engine->OnRecvResourceUpdate_MeetingMgr(update);
  }

  void ShareInfo(int32_t aAnnotationPage) {
    CASInfo info;
    info.SetIdHigh(5);
    info.SetIdLow(1);
    info.SetAnnotationStatus(aAnnotationPage);
    info.SetSize(1280, 720);
    CTBMemArchive archive;
    info.SerializeToArchive(archive);
    Update("/MeetingMgr/Info/AS", CAntNetwork::kModify,
           std::string(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength()));
  }

  size_t Count(const std::string& aEvent) const { return std::count(sink.events.begin(), sink.events.end(), aEvent); }

  RecordingAntDataTree* tree = nullptr;
  RecordingAntSink sink;
  CConfCfg cfg;
  std::unique_ptr<CTBAntBusiness> engine;
};

TEST_F(CTBAntBusinessAppShareTest, FramesReachTheSinkOnlyWhenTheirHeaderFits) {
  Update(kVideoPath, CAntNetwork::kCreate);
  Update(kVideoPath, CAntNetwork::kModify, std::string(47, '\0'));
  Update(kVideoPath, CAntNetwork::kModify, std::string(48, '\0') + "0123456789");
  EXPECT_EQ(Count("as-frame 10"), 1u);
  EXPECT_EQ(std::count_if(sink.events.begin(), sink.events.end(), [](const std::string& e) { return e.rfind("as-frame", 0) == 0; }), 1);

  cfg.SetClientType(3);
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
  const size_t before = sink.events.size();
  Update(kVideoPath, CAntNetwork::kModify, header + "abcd");
  EXPECT_EQ(sink.events.size(), before);
}

TEST_F(CTBAntBusinessAppShareTest, UnpackingTheStreamHeader) {
  std::vector<uint8_t> frame(19 + 100, 0);
  frame[0] = 1;
  frame[2] = 19;
  frame[15] = 100;
  VideoStreamHeader header;
  const uint8_t* payload = nullptr;
  EXPECT_TRUE(UnpackVideoStreamHeader(header, 1, frame.data(), int(frame.size()), payload));
  EXPECT_EQ(header.payloadLength, 100u);
  EXPECT_EQ(payload, frame.data() + 19);
  frame[15] = 99;
  EXPECT_FALSE(UnpackVideoStreamHeader(header, 1, frame.data(), int(frame.size()), payload));
  EXPECT_EQ(header.payloadLength, 0u);
  EXPECT_FALSE(UnpackVideoStreamHeader(header, 1, frame.data(), 2, payload));
  frame[2] = 200;  // a header longer than the data
  EXPECT_FALSE(UnpackVideoStreamHeader(header, 1, frame.data(), int(frame.size()), payload));
}

TEST_F(CTBAntBusinessAppShareTest, PlayingFollowsTheStreamAndTheWish) {
  EXPECT_EQ(engine->PlayAntASVideo(), 1);
  ShareInfo(0);
  Update(kVideoPath, CAntNetwork::kCreate);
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
  EXPECT_EQ(engine->GetPageCount(3, 5 * 65536 + 1), 1u);  // the annotation page took the place of page 0
  EXPECT_EQ(engine->GetMySyncInfo().nModuleType, 3);
  EXPECT_EQ(engine->GetMySyncInfo().nPageId, 7);
  EXPECT_TRUE(engine->IsAsAnnotating());
  EXPECT_EQ(engine->AsRequesStartAnnotation(1), 1);
  EXPECT_TRUE(tree->sent.empty());

  ShareInfo(0);
  EXPECT_EQ(engine->AsRequesStartAnnotation(1), 0);
  ASSERT_EQ(tree->sent.size(), 1u);
  EXPECT_EQ(tree->sent[0].path, "/AS/5/1");

  EXPECT_EQ(engine->VideoScannerEnable(9, 2), 1);  // the share is shown
  EXPECT_EQ(engine->GetPageCount(12, 9), 1u);
  Update("/MeetingMgr/Info/AS", CAntNetwork::kDelete);
  EXPECT_EQ(engine->GetPageCount(3, 5 * 65536 + 1), 0u);
}

TEST_F(CTBAntBusinessAppShareTest, TheScannerPlaysWhenWantedAndStopsWithIt) {
  EXPECT_EQ(engine->PlayAntScanerVideo(), 1);
  EXPECT_EQ(engine->VideoScannerEnable(9, 2), 0);
  EXPECT_EQ(engine->GetMySyncInfo().nModuleType, 12);
  EXPECT_EQ(Count("scanner start 9/2"), 1u);
  EXPECT_EQ(engine->VideoScannerDisable(9, 2), 0);
  EXPECT_EQ(Count("scanner stop 9/2"), 1u);
  EXPECT_EQ(engine->GetDocCount(), 0u);
}

}  // namespace
