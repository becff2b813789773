#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvert.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/tests/AntTestDocuments.h"
#include "ZAVudeRIV/src/conf/tests/AntUpdateDelivery.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"
#include "servers/conference/DocConvertStandIn.h"
#include "servers/tests/InlineConversionWorker.h"

// A shared document goes through the loopback gateway's conversion: the sharer's engine speaks
// the exchange with the stand-in, which converts the upload and publishes the pages, and a
// viewer's engine loads them as any shared document.
namespace {

constexpr uint16_t kSharer = 1;
constexpr uint16_t kViewer = 2;
constexpr uint16_t kGateway = 40;

struct SharerPresents : IAntRoster {
  bool IsPresenter(uint16_t aUid) override { return aUid == kSharer; }
  bool MayAnnotate(uint16_t) override { return false; }
  uint16_t GatewayUid() override { return kGateway; }
};

// Does nothing on purpose: no timeout can step in, so the conversion moves on through the messages
// the test pumps.
struct SilentWatchdog : IDSConvertWatchdog {
  void Start(CDSServerConvert&) override {}
  void Stop() override {}
};

class AntDocumentConversionTest : public ::testing::Test, public DocConvertStandIn::Outlet {
 protected:
  AntDocumentConversionTest() {
    folder = std::filesystem::temp_directory_path() / "ant-conversion";
    std::filesystem::create_directories(folder / "sharer");
    std::filesystem::create_directories(folder / "viewer");
    std::filesystem::create_directories(folder / "gateway");
    auto sharerTree = std::make_unique<RecordingAntDataTree>();
    // Borrowed: the tree itself moves into the sharer's engine on the next line, so this pointer
    // is good for as long as that engine lives.
    sharerRecording = sharerTree.get();
    sharer = std::make_unique<CTBAntBusiness>(std::move(sharerTree), kSharer, "sharer", std::make_unique<SilentWatchdog>());
    viewer = std::make_unique<CTBAntBusiness>(std::make_unique<RecordingAntDataTree>(), kViewer, "viewer");
    for (CTBAntBusiness* engine : {sharer.get(), viewer.get()}) {
      engine->SetRoster(&roster);
      engine->SetConfCfg(&cfg);
      engine->SetSink(engine == sharer.get() ? &sharerSink : &viewerSink);
    }
    sharer->SetLocalTempDirPath((folder / "sharer").c_str());
    viewer->SetLocalTempDirPath((folder / "viewer").c_str());
    // The permissions are a JSON text held in a string inside the outer JSON, hence the escaped
    // quotes.
    cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":5}]"}])");
  }
  ~AntDocumentConversionTest() override {
    // The engines go first, so neither is still alive when its folder is deleted.
    sharer.reset();
    viewer.reset();
    std::filesystem::remove_all(folder);
  }

  // The sharer's messages go to the gateway as the data exchange would carry them.
  void Pump() {
    // Handling a message can call back into the sharer through SendToClient and make it send more.
    // The size is therefore read afresh on each round, and the message is copied and the index
    // advanced before the call, since a growing list may move its elements.
    while (sent < sharerRecording->sent.size()) {
      const std::string message = sharerRecording->sent[sent++].data;
      standIn.OnMessage(kSharer, message);
    }
  }

  void SendToClient(uint16_t aUid, const std::string&, const std::string& aBytes) override {
    ASSERT_EQ(aUid, kSharer);
    // The length field has 16 bits, so a message must stay below 65,536 bytes. The buffer points
    // into aBytes and is good for this call only.
    const sdemp_buffer message{static_cast<uint16_t>(aBytes.size()), aBytes.data()};
    CTBAntBusiness::OnResourceUpdate(sharer.get(), 0, SDEMP_MSG_TYPE_PEER_MESSAGE, 2, kGateway,
                                     const_cast<sdemp_buffer*>(&message));
  }
  void Publish(const std::string& aPath, uint8_t aDataType, const std::string& aBytes) override {
    DeliverGatewayPublication(aPath, aDataType, aBytes, kGateway, {sharer.get(), viewer.get()});
  }

  std::filesystem::path folder;
  SharerPresents roster;
  CConfCfg cfg;
  RecordingAntSink sharerSink, viewerSink;
  RecordingAntDataTree* sharerRecording = nullptr;
  std::unique_ptr<CTBAntBusiness> sharer, viewer;
  InlineConversionWorker worker;
  // The path is spelled out again because this initialiser runs before the constructor body, when
  // folder is still empty.
  DocConvertStandIn standIn{*this, worker, kGateway, (std::filesystem::temp_directory_path() / "ant-conversion/gateway").string()};
  size_t sent = 0;
};

TEST_F(AntDocumentConversionTest, AFourPagePdfBecomesFourPagesForEveryone) {
  const auto file = folder / "sharer" / "deck.pdf";
  std::ofstream(file, std::ios::binary) << MakePdf(4);
  uint32_t docId = 0;
  ASSERT_EQ(sharer->ShareDoc(file.c_str(), &docId), CDSServerConvert::kStarted);
  standIn.OnRequest(kSharer, docId, "/GW/Req/41/" + std::to_string(docId));
  Pump();
  Pump();
  EXPECT_EQ(standIn.Lines(), std::vector<std::string>{"pages " + std::to_string(docId) + " 4"});
  EXPECT_EQ(sharer->GetServerConvert().GetState(), CDSServerConvert::kDone);
  EXPECT_EQ(sharerSink.events.back(), "convert " + std::to_string(docId) + "/8/10000/4");

  // The first argument goes with shared documents and equals the page count by chance: the picture
  // test also passes 4 and expects one page.
  EXPECT_EQ(viewer->GetPageCount(4, int32_t(docId)), 4u);
  for (int32_t page = 1; page <= 4; ++page) {
    const CAntPage* shown = viewer->PageHandleByPageId(4, int32_t(docId), page);
    ASSERT_NE(shown, nullptr) << page;
    ASSERT_NE(shown->GetBgPicPathByStep(0), nullptr) << page;
    // The picture lies in the viewer's own folder, so it came by publication and is not the
    // sharer's file.
    EXPECT_EQ(std::filesystem::path(shown->GetBgPicPathByStep(0)).parent_path(), folder / "viewer");
    EXPECT_EQ(shown->GetPicWidth(), 80);  // 160 points at 36 dots an inch
    // By the same scale the page is 90 points high: 90 * 36 / 72 = 45.
    EXPECT_EQ(shown->GetPicHeight(), 45);
  }
}

TEST_F(AntDocumentConversionTest, APictureBecomesOnePageAndAnythingElseIsRefused) {
  const auto picture = folder / "sharer" / "photo.jpg";
  // Builds a black 16 x 8 greyscale picture, whose 16 * 8 = 128 zero bytes follow the header, and
  // has cjpeg compress it. The steps are joined by &&, so a missing cjpeg fails the assertion
  // below.
  const std::string command = "printf 'P5\\n16 8\\n255\\n' > '" + (folder / "p.pgm").string() +
                              "' && head -c 128 /dev/zero >> '" + (folder / "p.pgm").string() + "' && cjpeg '" +
                              (folder / "p.pgm").string() + "' > '" + picture.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  uint32_t docId = 0;
  ASSERT_EQ(sharer->ShareDoc(picture.c_str(), &docId), CDSServerConvert::kStarted);
  standIn.OnRequest(kSharer, docId, "/GW/Req/41/" + std::to_string(docId));
  Pump();
  Pump();
  EXPECT_EQ(viewer->GetPageCount(4, int32_t(docId)), 1u);

  const auto text = folder / "sharer" / "notes.txt";
  std::ofstream(text, std::ios::binary) << "not a document";
  // Sharing starts even for a file that cannot be converted; the refusal comes later, from the
  // gateway's side. The call also overwrites docId, so the checks below concern the text file and
  // not the picture.
  ASSERT_EQ(sharer->ShareDoc(text.c_str(), &docId), CDSServerConvert::kStarted);
  standIn.OnRequest(kSharer, docId, "/GW/Req/41/" + std::to_string(docId));
  Pump();
  Pump();
  EXPECT_EQ(standIn.Lines().back(), "refused " + std::to_string(docId) + " format");
  EXPECT_EQ(sharer->GetServerConvert().GetState(), CDSServerConvert::kStopped);
  EXPECT_EQ(viewer->GetPageCount(4, int32_t(docId)), 0u);
}

}  // namespace
