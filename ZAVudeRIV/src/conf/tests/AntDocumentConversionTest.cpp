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
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"
#include "platform/sdemp/SdempUid.h"
#include "servers/conference/DocConvertStandIn.h"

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
};

// A PDF of plain pages, each a filled square of another grey.
std::string MakePdf(int aPages) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < aPages; ++i) {
    const int page = 3 + 2 * i, content = page + 1;
    kids += std::to_string(page) + " 0 R ";
    const std::string stream = std::to_string(0.2 * (i + 1)) + " g 20 20 100 60 re f";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 160 90] /Contents " + std::to_string(content) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(aPages) + " >>";
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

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
    sharerRecording = sharerTree.get();
    sharer = std::make_unique<CTBAntBusiness>(std::move(sharerTree), kSharer, "sharer", std::make_unique<SilentWatchdog>());
    viewer = std::make_unique<CTBAntBusiness>(std::make_unique<RecordingAntDataTree>(), kViewer, "viewer");
    for (CTBAntBusiness* engine : {sharer.get(), viewer.get()}) {
      engine->SetRoster(&roster);
      engine->SetConfCfg(&cfg);
      engine->SetSink(engine == sharer.get() ? &sharerSink : &viewerSink);
      engine->SetGatewayUid(kGateway);
    }
    sharer->SetLocalTempDirPath((folder / "sharer").c_str());
    viewer->SetLocalTempDirPath((folder / "viewer").c_str());
    cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":5}]"}])");
  }
  ~AntDocumentConversionTest() override {
    sharer.reset();
    viewer.reset();
    std::filesystem::remove_all(folder);
  }

  // The sharer's messages go to the gateway as the data exchange would carry them.
  void Pump() {
    while (sent < sharerRecording->sent.size()) {
      const std::string message = sharerRecording->sent[sent++].data;
      standIn.OnMessage(kSharer, message);
    }
  }

  void SendToClient(uint16_t aUid, const std::string&, const std::string& aBytes) override {
    ASSERT_EQ(aUid, kSharer);
    const sdemp_buffer message{static_cast<uint16_t>(aBytes.size()), aBytes.data()};
    CTBAntBusiness::OnResourceUpdate(sharer.get(), 0, SDEMP_MSG_TYPE_PEER_MESSAGE, 2, kGateway,
                                     const_cast<sdemp_buffer*>(&message));
  }
  void Publish(const std::string& aPath, uint8_t aDataType, const std::string& aBytes) override {
    char writer[3] = {};
    EncodeUid(kGateway, writer, sizeof writer);
    for (uint8_t action : {uint8_t(1), uint8_t(8)}) {
      if (action == 8 && aPath.rfind("/BGPIC", 0) != 0) continue;
      sdemp_update_record update;
      update.data_type = aDataType;
      update.action = action;
      update.path = aPath.c_str();
      update.uid.len = 2;
      update.uid.data = writer;
      update.param_bs.len = static_cast<uint32_t>(aBytes.size());
      update.param_bs.data = aBytes.empty() ? nullptr : aBytes.data();
      for (CTBAntBusiness* engine : {sharer.get(), viewer.get()}) {
        CTBAntBusiness::OnResourceUpdate(engine, 0, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &update);
      }
    }
  }

  std::filesystem::path folder;
  SharerPresents roster;
  CConfCfg cfg;
  RecordingAntSink sharerSink, viewerSink;
  RecordingAntDataTree* sharerRecording = nullptr;
  std::unique_ptr<CTBAntBusiness> sharer, viewer;
  DocConvertStandIn standIn{*this, kGateway, (std::filesystem::temp_directory_path() / "ant-conversion/gateway").string()};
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

  EXPECT_EQ(viewer->GetPageCount(4, int32_t(docId)), 4u);
  for (int32_t page = 1; page <= 4; ++page) {
    const CAntPage* shown = viewer->PageHandleByPageId(4, int32_t(docId), page);
    ASSERT_NE(shown, nullptr) << page;
    ASSERT_NE(shown->GetBgPicPathByStep(0), nullptr) << page;
    EXPECT_EQ(std::filesystem::path(shown->GetBgPicPathByStep(0)).parent_path(), folder / "viewer");
    EXPECT_EQ(shown->GetPicWidth(), 80);  // 160 points at 36 dots an inch
    EXPECT_EQ(shown->GetPicHeight(), 45);
  }
}

TEST_F(AntDocumentConversionTest, APictureBecomesOnePageAndAnythingElseIsRefused) {
  const auto picture = folder / "sharer" / "photo.jpg";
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
  ASSERT_EQ(sharer->ShareDoc(text.c_str(), &docId), CDSServerConvert::kStarted);
  standIn.OnRequest(kSharer, docId, "/GW/Req/41/" + std::to_string(docId));
  Pump();
  Pump();
  EXPECT_EQ(standIn.Lines().back(), "refused " + std::to_string(docId) + " format");
  EXPECT_EQ(sharer->GetServerConvert().GetState(), CDSServerConvert::kStopped);
  EXPECT_EQ(viewer->GetPageCount(4, int32_t(docId)), 0u);
}

}  // namespace
