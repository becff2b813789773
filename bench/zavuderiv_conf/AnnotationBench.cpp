// The annotation road's two goals: a stroke from the presenter's finger on the annotation view
// until the boards of the two other participants have drawn it, through the loopback conference
// servers over reliable TCP on loopback (goal: under 100 ms); and a 20-page PDF shared through
// the gateway's conversion until a viewer's engine holds every page's picture. Each participant's
// engine writes through a conference client of its own and is fed by it exactly as the data
// exchange feeds it; the engine's events go through the SDK core's receiver to the annotation
// module kit and on to its views, on the thread that polls the conference clients, as in the app.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LoopbackConference.h"
#include "SideBySide.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntDataTree.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/AntTestDocuments.h"
#include "ZAVudeRIV/src/conf/tests/AntUpdateDelivery.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntSink.h"
#include "oskit/ui/UIControl.h"
#include "oskit/ui/UITouch.h"
#include "oskit/ui/UIView.h"
#include "platform/sdemp/SdempData.h"
#include "platform/sdemp/SdempUid.h"
#include "servers/conference/DocConvertStandIn.h"
#include "servers/tests/InlineConversionWorker.h"

namespace {

using benchkit::Client;
using benchkit::LoopbackConference;
using oskit::ui::CGPoint;
using oskit::ui::UIColor;
using oskit::ui::UIImage;

constexpr uint16_t kPresenter = 101;
// The media gateway that converts shared documents.
constexpr uint16_t kGateway = 40;
constexpr uint32_t kAnnotateRight = 4;
constexpr long kPenButton = 1;
constexpr double kPenWidth = 6;

struct PresenterDraws : IAntRoster {
  bool IsPresenter(uint16_t aUid) override { return aUid == kPresenter; }
  bool MayAnnotate(uint16_t) override { return false; }
  uint16_t GatewayUid() override { return kGateway; }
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

// The conference engine as far as annotation asks it: the right to annotate, the role and the
// meeting's shown page.
class MeetingConference : public CTBConfBusiness {
 public:
  explicit MeetingConference(bool aPresenter) : m_presenter(aPresenter) {}
  uint32_t GetMyPermission() override { return kAnnotateRight; }
  bool IsMePresenter() override { return m_presenter; }
  int SetSyncInfo(const TBSYNCINFO* aInfo) override {
    shown = *aInfo;
    return 0;
  }
  int NotifySyncInfo(const TBSYNCINFO*) override { return 0; }
  const TBSYNCINFO* GetSyncInfo() override { return &shown; }

  TBSYNCINFO shown;

 private:
  bool m_presenter;
};

// One participant as the app puts it together: the engine on its conference client, the SDK
// core's receiver of the engine's events, the conference context and the annotation module kit
// with its view on a screen of 1024 x 768 and the toolbar's buttons.
class Participant {
 public:
  Participant(LoopbackConference& aConference, uint16_t aUid) : m_conference(aUid == kPresenter) {
    Client& client = aConference.Join(aUid, [this](int16_t aType, uint32_t aValue1, uint32_t aValue2, void* aData) {
      if (m_engine) CTBAntBusiness::OnResourceUpdate(m_engine.get(), 0, aType, aValue1, aValue2, aData);
    });
    m_engine = std::make_unique<CTBAntBusiness>(std::make_unique<ClientDataTree>(aConference, client, aUid), aUid, "u");
    m_engine->SetSink(&m_sink);
    m_engine->SetConfCfg(&m_cfg);
    m_engine->SetRoster(&m_roster);
    m_engine->SetPresenter(kPresenter);
    m_engine->SetAntPermission(aUid == kPresenter);
    m_context = std::make_unique<ConferenceContext>(&m_conference, m_engine.get());
    m_kit = TBUIAntModuleKitImpl::initWithConfModule(m_context.get());
    m_sink.setAntSink(m_kit);
    m_kit->initModule();
    m_screen->setFrame({{0, 0}, {1024, 768}});
    m_kit->wbUIModuleKit().setWhiteBoardViewParentView(m_screen);
    m_kit->annotationView()->layoutSubviews();
    m_buttons = m_kit->antToolbarUIModuleKit()->createItems(0);
    m_kit->setAntPermisson(true);
  }
  ~Participant() { Close(); }

  // The kit goes first: it holds the context, which holds the engine; the engine goes before
  // the conference client that feeds it.
  void Close() {
    m_kit.reset();
    m_engine.reset();
  }

  CTBAntBusiness& engine() { return *m_engine; }
  TBUIAntModuleKitImpl& kit() { return *m_kit; }
  const TBSYNCINFO& meetingShown() const { return m_conference.shown; }

  // The meeting's shown page changed: the engine takes it, then the kit, as the SDK core does.
  void Follow(const TBSYNCINFO& aMeeting) {
    m_engine->SetMySyncInfo(aMeeting);
    const TBSYNCINFO now = m_engine->GetMySyncInfo();
    m_kit->TbAntSink_OnSyncInfoChanged_OldSyncInfo(now, m_shown);
    m_shown = now;
    m_kit->annotationView()->layoutIfNeeded();
    m_kit->annotationView()->shareDataBoardView()->layoutIfNeeded();
  }
  void Tap(long aTag) const {
    m_buttons.at(static_cast<size_t>(aTag - 1))->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
  }
  // A finger along page points (touches carry window points), the finger's lift last.
  void Swipe(const std::vector<CGPoint>& aPoints) {
    TBShareDataView& view = page();
    std::vector<CGPoint> window;
    for (CGPoint point : aPoints) window.push_back(view.convertPoint_toView(point, nullptr));
    std::vector<oskit::ui::UITouch> touch{oskit::ui::UITouch(window.front(), window.front())};
    view.touchesBegan_withEvent(touch, oskit::ui::UIEvent{touch});
    for (size_t i = 1; i + 1 < window.size(); ++i) {
      touch = {oskit::ui::UITouch(window[i], window[i - 1])};
      view.touchesMoved_withEvent(touch, oskit::ui::UIEvent{touch});
    }
    touch = {oskit::ui::UITouch(window.back(), window[window.size() - 2])};
    view.touchesEnded_withEvent(touch, oskit::ui::UIEvent{touch});
  }
  // What the page's annotation layer shows now.
  std::shared_ptr<UIImage> BoardContents() { return page().annotationDelegate()->displayer()->contents; }

 private:
  TBShareDataView& page() const { return *m_kit->annotationView()->shareDataBoardView()->currentView(); }

  PresenterDraws m_roster;
  CConfCfg m_cfg;
  MeetingConference m_conference;
  CTbConfBusinessSink m_sink{&m_conference};
  std::unique_ptr<CTBAntBusiness> m_engine;
  std::unique_ptr<ConferenceContext> m_context;
  std::shared_ptr<TBUIAntModuleKitImpl> m_kit;
  std::shared_ptr<oskit::ui::UIView> m_screen = std::make_shared<oskit::ui::UIView>();
  std::vector<std::shared_ptr<oskit::ui::UIButton>> m_buttons;
  TBSYNCINFO m_shown;
};

// Watches one board until its layer shows a picture with the awaited colour at the probe: a
// stroke of that colour has been drawn over the probe and pushed to the screen.
class BoardWatch {
 public:
  BoardWatch(Participant& aWho, CGPoint aProbe) : m_who(aWho), m_probe(aProbe) {}

  void Await(const UIColor& aColour) {
    m_colour = aColour;
    m_seen = m_who.BoardContents();
  }
  // Only a newly pushed picture is read.
  bool Drawn() {
    std::shared_ptr<UIImage> now = m_who.BoardContents();
    if (!now || now == m_seen) return false;
    m_seen = now;
    const UIColor pixel = now->colorAtPixel(int(m_probe.x), int(m_probe.y));
    return std::abs(pixel.red() - m_colour.red()) < 0.1 && std::abs(pixel.green() - m_colour.green()) < 0.1 &&
           std::abs(pixel.blue() - m_colour.blue()) < 0.1;
  }

 private:
  Participant& m_who;
  CGPoint m_probe;
  UIColor m_colour = UIColor::clearColor();
  std::shared_ptr<UIImage> m_seen;
};

double Median(std::vector<double>& aValues) {
  if (aValues.empty()) return 0;
  std::nth_element(aValues.begin(), aValues.begin() + aValues.size() / 2, aValues.end());
  return aValues[aValues.size() / 2];
}

double MillisSince(std::chrono::steady_clock::time_point aStart) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - aStart).count();
}

// A handwritten line of 60 points across the page, in page view points.
std::vector<CGPoint> HandwrittenLine() {
  std::vector<CGPoint> points;
  for (int i = 0; i < 60; ++i) points.push_back({200.0 + 20 * i, std::round(400 + 60 * std::sin(i * 0.2))});
  return points;
}

// One 60-point pen stroke from the presenter's first touch on the annotation view until both
// other boards show it. Strokes go over the same line in red and blue by turns, so each one
// changes the colour under the probe. The finger's touches come back to back: the time a hand
// takes to draw is not the client's.
void BM_StrokeFromTouchToTwoOtherBoards(benchmark::State& state) {
  // The people outlive the conference, whose clients may still tell them of its end.
  std::vector<std::unique_ptr<Participant>> people;
  LoopbackConference conference(NET_PROTOCOL_TCP);
  for (uint16_t uid : {kPresenter, uint16_t(102), uint16_t(103)})
    people.push_back(std::make_unique<Participant>(conference, uid));
  if (!conference.AllJoined()) return state.SkipWithError("a participant was not taken");
  Participant& presenter = *people[0];
  if (presenter.kit().addNewWhiteBoardPage() != 0) return state.SkipWithError("no whiteboard page");
  if (!conference.WaitFor([&] { return people[1]->engine().GetPageCount(2, 1) == 1 && people[2]->engine().GetPageCount(2, 1) == 1; }))
    return state.SkipWithError("a board did not get the whiteboard page");
  for (auto& each : people) each->Follow(presenter.meetingShown());
  presenter.Tap(kPenButton);

  const std::vector<CGPoint> line = HandwrittenLine();
  std::vector<BoardWatch> boards{BoardWatch(*people[1], line[30]), BoardWatch(*people[2], line[30])};
  std::vector<double> fromTouchMs, fromLiftMs;
  for (auto _ : state) {
    const UIColor colour = fromTouchMs.size() % 2 ? UIColor::blueColor() : UIColor::redColor();
    presenter.kit().AntToolbarClick_PenSetColor_Width(colour, kPenWidth);
    for (BoardWatch& board : boards) board.Await(colour);
    const auto touched = std::chrono::steady_clock::now();
    presenter.Swipe(line);
    const auto lifted = std::chrono::steady_clock::now();
    // Each board is read until it has drawn; one that has stays drawn.
    bool first = false, second = false;
    (void)conference.WaitFor([&] {
      first = first || boards[0].Drawn();
      second = second || boards[1].Drawn();
      return first && second;
    });
    if (!first || !second) return state.SkipWithError("a board did not draw the stroke");
    fromTouchMs.push_back(MillisSince(touched));
    fromLiftMs.push_back(MillisSince(lifted));
    state.SetIterationTime(fromTouchMs.back() / 1000);
  }
  state.counters["median_ms"] = Median(fromTouchMs);
  state.counters["median_from_lift_ms"] = Median(fromLiftMs);
  for (auto& each : people) each->Close();
}
BENCHMARK(BM_StrokeFromTouchToTwoOtherBoards)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(SideBySide::minTime(3));

struct NoWatchdog : IDSConvertWatchdog {
  void Start(CDSServerConvert&) override {}
  void Stop() override {}
};

// The sharer's engine and the gateway's conversion speak directly; the gateway's pages go to a
// viewer's engine as the data exchange would deliver them.
class ConversionRoad : public DocConvertStandIn::Outlet {
 public:
  explicit ConversionRoad(const std::filesystem::path& aFolder)
      : m_standIn(*this, m_worker, kGateway, aFolder.string()), m_folder(aFolder) {
    auto tree = std::make_unique<RecordingAntDataTree>();
    m_sharerTree = tree.get();
    m_sharer = std::make_unique<CTBAntBusiness>(std::move(tree), kPresenter, "sharer", std::make_unique<NoWatchdog>());
    m_viewer = std::make_unique<CTBAntBusiness>(std::make_unique<RecordingAntDataTree>(), 102, "viewer");
    m_cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":1000}]"}])");
    for (CTBAntBusiness* engine : {m_sharer.get(), m_viewer.get()}) {
      engine->SetConfCfg(&m_cfg);
      engine->SetRoster(&m_roster);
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
    CTBAntBusiness::OnResourceUpdate(m_sharer.get(), 0, SDEMP_MSG_TYPE_PEER_MESSAGE, 2, kGateway, const_cast<sdemp_buffer*>(&message));
  }
  void Publish(const std::string& aPath, uint8_t aDataType, const std::string& aBytes) override {
    DeliverGatewayPublication(aPath, aDataType, aBytes, kGateway, {m_viewer.get()});
  }

 private:
  PresenterDraws m_roster;
  CConfCfg m_cfg;
  RecordingAntSink m_sink;
  RecordingAntDataTree* m_sharerTree = nullptr;
  std::unique_ptr<CTBAntBusiness> m_sharer;
  std::unique_ptr<CTBAntBusiness> m_viewer;
  // The bench times the whole road on one thread.
  InlineConversionWorker m_worker;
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

const bool strokeRow = SideBySide::limit("pen stroke from the presenter's touch to two other boards over reliable TCP, median ms",
                                         "BM_StrokeFromTouchToTwoOtherBoards/min_time:3.000/manual_time", "median_ms", 1, 100);
const bool conversionRow = SideBySide::showTime("20-page document shared through the conversion to a viewer's engine, ms",
                                                "BM_TwentyPageDocumentThroughConversion/real_time");

}  // namespace
