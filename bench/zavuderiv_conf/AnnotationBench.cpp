// The annotation engine's two roads with a goal: a stroke from the drawing hand to the engines of
// the two other participants, through the loopback conference servers over reliable TCP on
// loopback (goal: under 100 ms); and a 20-page PDF shared through the gateway's conversion until
// a viewer's engine holds every page's picture. Each engine writes through a conference client
// of its own and is fed by it exactly as the data exchange feeds it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LoopbackConference.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntDataTree.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/tests/AntTestDocuments.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"
#include "platform/sdemp/SdempData.h"
#include "platform/sdemp/SdempUid.h"
#include "servers/conference/DocConvertStandIn.h"

namespace {

using benchkit::Client;
using benchkit::LoopbackConference;

constexpr uint16_t kPresenter = 101;

struct PresenterDraws : IAntRoster {
  bool IsPresenter(uint16_t aUid) override { return aUid == kPresenter; }
  bool MayAnnotate(uint16_t) override { return false; }
};

// The engine's data tree on a conference client of the benchmark; every update names its writer.
class ClientDataTree : public IAntDataTree {
 public:
  ClientDataTree(LoopbackConference& aConference, Client& aClient, uint16_t aUid)
      : m_conference(aConference), m_client(aClient), m_uid(aUid) {}
  // The client reports every update to the engine already.
  int32_t Register(const char*, sdemp_callback, void*) override { return 0; }
  int32_t CheckPath(const char*) override { return 1; }
  int32_t Modify(const sdemp_update_record& aUpdate) override {
    SdempDataPtr update(new SdempData(aUpdate));
    char writer[3] = {};
    EncodeUid(m_uid, writer, sizeof writer);
    update->uid = writer;
    return m_conference.Modify(m_client, SdempDataList{update});
  }
  int32_t Subscribe(const char*, bool) override { return 0; }
  int32_t SendToPeer(const char*, uint32_t, const sdemp_buffer&) override { return 0; }
  uint32_t ConferenceClock() override { return ++m_clock; }

 private:
  LoopbackConference& m_conference;
  Client& m_client;
  uint16_t m_uid;
  uint32_t m_clock = 0;
};

struct Participant {
  PresenterDraws roster;
  CConfCfg cfg;
  RecordingAntSink sink;
  std::unique_ptr<CTBAntBusiness> engine;
};

double Median(std::vector<double>& aValues) {
  if (aValues.empty()) return 0;
  std::nth_element(aValues.begin(), aValues.begin() + aValues.size() / 2, aValues.end());
  return aValues[aValues.size() / 2];
}

// One 60-point pen stroke until both other engines hold it.
void BM_StrokeToTwoOtherEngines(benchmark::State& state) {
  std::vector<std::unique_ptr<Participant>> people;
  LoopbackConference conference(NET_PROTOCOL_TCP);
  for (uint16_t uid : {kPresenter, uint16_t(102), uint16_t(103)}) {
    people.push_back(std::make_unique<Participant>());
    Participant& p = *people.back();
    Client& client = conference.Join(uid, [&p](int16_t aType, uint32_t aValue1, uint32_t aValue2, void* aData) {
      if (p.engine) CTBAntBusiness::OnResourceUpdate(p.engine.get(), 0, aType, aValue1, aValue2, aData);
    });
    p.engine = std::make_unique<CTBAntBusiness>(std::make_unique<ClientDataTree>(conference, client, uid), uid, "u");
    p.engine->SetSink(&p.sink);
    p.engine->SetConfCfg(&p.cfg);
    p.engine->SetRoster(&p.roster);
    p.engine->SetPresenter(kPresenter);
    p.engine->SetAntPermission(uid == kPresenter);
  }
  CTBAntBusiness& presenter = *people[0]->engine;
  if (presenter.AddWhiteboardPage() != 0) return state.SkipWithError("no whiteboard page");
  conference.WaitFor([&] { return people[1]->engine->GetPageCount(2, 1) == 1 && people[2]->engine->GetPageCount(2, 1) == 1; });
  for (size_t i = 1; i < people.size(); ++i) people[i]->engine->ShowPage(2, 1, 1);
  CAntObjPdu pen(CAntObjPdu::kPen);
  CAntObjPdu::PointList points;
  for (int i = 0; i < 60; ++i) points.push_back({i * 300, i * 150, 0});
  uint32_t expected = 0;
  std::vector<double> latenciesMs;
  for (auto _ : state) {
    ++expected;
    pen.SetPoints(points);
    const auto start = std::chrono::steady_clock::now();
    presenter.AddStroke(pen);
    conference.WaitFor([&] {
      return people[1]->engine->GetStrokeCount(2, 1, 1) >= expected && people[2]->engine->GetStrokeCount(2, 1, 1) >= expected;
    });
    latenciesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["median_ms"] = Median(latenciesMs);
  for (auto& p : people) p->engine.reset();
}
BENCHMARK(BM_StrokeToTwoOtherEngines)->Unit(benchmark::kMillisecond)->UseRealTime();

struct NoWatchdog : IDSConvertWatchdog {
  void Start(CDSServerConvert&) override {}
  void Stop() override {}
};

// The sharer's engine and the gateway's conversion speak directly; the gateway's pages go to a
// viewer's engine as the data exchange would deliver them.
class ConversionRoad : public DocConvertStandIn::Outlet {
 public:
  explicit ConversionRoad(const std::filesystem::path& aFolder)
      : m_standIn(*this, 40, aFolder.string()), m_folder(aFolder) {
    auto tree = std::make_unique<RecordingAntDataTree>();
    m_sharerTree = tree.get();
    m_sharer = std::make_unique<CTBAntBusiness>(std::move(tree), kPresenter, "sharer", std::make_unique<NoWatchdog>());
    m_viewer = std::make_unique<CTBAntBusiness>(std::make_unique<RecordingAntDataTree>(), 102, "viewer");
    m_cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":1000}]"}])");
    for (CTBAntBusiness* engine : {m_sharer.get(), m_viewer.get()}) {
      engine->SetConfCfg(&m_cfg);
      engine->SetRoster(&m_roster);
      engine->SetGatewayUid(40);
      engine->SetSink(&m_sink);
    }
    std::filesystem::create_directories(aFolder / "viewer");
    m_viewer->SetLocalTempDirPath((aFolder / "viewer").c_str());
  }

  // Pages the viewer's engine holds of the document.
  uint32_t Share(const std::string& aFile) {
    uint32_t docId = 0;
    m_sharer->ShareDoc(aFile.c_str(), &docId);
    m_standIn.OnRequest(kPresenter, docId, "/GW/Req/4");
    while (m_sent < m_sharerTree->sent.size()) m_standIn.OnMessage(kPresenter, m_sharerTree->sent[m_sent++].data);
    return m_viewer->GetPageCount(4, int32_t(docId));
  }

  void SendToClient(uint16_t, const std::string&, const std::string& aBytes) override {
    const sdemp_buffer message{static_cast<uint16_t>(aBytes.size()), aBytes.data()};
    CTBAntBusiness::OnResourceUpdate(m_sharer.get(), 0, SDEMP_MSG_TYPE_PEER_MESSAGE, 2, 40, const_cast<sdemp_buffer*>(&message));
  }
  void Publish(const std::string& aPath, uint8_t aDataType, const std::string& aBytes) override {
    char writer[3] = {};
    EncodeUid(40, writer, sizeof writer);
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
      CTBAntBusiness::OnResourceUpdate(m_viewer.get(), 0, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &update);
    }
  }

 private:
  PresenterDraws m_roster;
  CConfCfg m_cfg;
  RecordingAntSink m_sink;
  RecordingAntDataTree* m_sharerTree = nullptr;
  std::unique_ptr<CTBAntBusiness> m_sharer;
  std::unique_ptr<CTBAntBusiness> m_viewer;
  DocConvertStandIn m_standIn;
  std::filesystem::path m_folder;
  size_t m_sent = 0;
};

// A 20-page PDF from the share until the viewer's engine holds its 20 pictures.
void BM_TwentyPageDocumentThroughConversion(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "ant-conversion-bench";
  std::filesystem::create_directories(folder);
  const auto file = folder / "deck.pdf";
  std::ofstream(file, std::ios::binary) << MakePdf(20);
  ConversionRoad road(folder);
  for (auto _ : state) {
    if (road.Share(file.string()) != 20) return state.SkipWithError("the pages did not arrive");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TwentyPageDocumentThroughConversion)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
