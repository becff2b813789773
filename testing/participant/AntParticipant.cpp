// One meeting participant's annotation engine in a process of its own, driven by a test through
// its standard input and reporting on its standard output. The engine runs on the data exchange
// as the SDK core runs it: the library on the network thread, the notifications collected on
// the main thread, where every engine call is made.
//
// Commands, one a line (fields separated by single spaces):
//   init MODE | join SERVERS SITE CONF UID KEY PRESENTER ANNOTATOR,ANNOTATOR,...
//   roster PRESENTER ANNOTATOR,ANNOTATOR,... (the roles change)
//   addpage | show MODULE DOC PAGE | stroke KIND POINTS | grow POINTS | clear | delpage PAGE
//   count MODULE DOC PAGE | pages MODULE DOC | points MODULE DOC PAGE OWNER STROKE | folder PATH
//   owner MODULE DOC PAGE INDEX (who wrote the page's INDEXth stroke in drawing order)
//   sharepic FILE WIDTH HEIGHT | sharedoc FILE (the document id, or the converter's refusal)
//   picture MODULE DOC PAGE (the size of the page's picture file)
//   draw FILE (the shown page as the share data board draws it, to a PNG; its size) | exit
// The converter's progress comes as "event convert DOC STATE PROGRESS VALUE".
// "stroke" draws a stroke of that kind with that many points on the shown page, "grow" adds
// points to the last one as a drawing hand does. The engine is made with the join, so that it has
// its paths registered before the meeting's board arrives; the whiteboard holds at most 10 pages
// and 5 documents may be shared.
// Like an application, it rejoins by itself when the meeting is lost, reporting "rejoin RESULT". Each answers "result COMMAND VALUE"; the engine's
// events come as "event NAME VALUES...".

#include <atomic>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "ZAVudeRIV/src/conf/core/ant/engine/CreateTbAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/core/ant/module/ConfAntContext.h"
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataContainer.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/engine/ITbMeetingRoles.h"
#include "ZAVudeRIV/src/conf/engine/TBWriterRules.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIImage.h"
#include "platform/network/RtThread.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/sdemp.h"
#include "testing/participant/StdinCommandLoop.h"

namespace {

void Say(const std::string& aLine) { std::cout << aLine << std::endl; }

std::string Numbers(std::initializer_list<int64_t> aValues) {
  std::string text;
  for (int64_t value : aValues) text += " " + std::to_string(value);
  return text;
}

struct FixedRoster : IAntRoster, ITbMeetingRoles {
  bool IsPresenter(uint16_t aUid) override { return aUid == presenter; }
  bool MayAnnotate(uint16_t aUid) override { return annotators.count(aUid) != 0; }
  uint16_t GatewayUid() override { return gateway; }
  // No participant of this meeting is the gateway.
  bool IsParticipant(uint16_t aUid) override { return aUid == presenter || annotators.count(aUid) != 0; }
  // The gateway's presence, judged as the media layer judges it.
  void OnGatewayPresence(const sdemp_update_record& aUpdate) {
    if (!rules.Allows(aUpdate, *this)) return;
    gateway = aUpdate.action == SDEMP_ACTION_DESTROY ? 0 : TBWriterRules::WriterOf(aUpdate);
  }
  uint16_t presenter = 0;
  std::set<uint16_t> annotators;
  uint16_t gateway = 0;
  TBWriterRules rules;
};

class Reporter : public ITbAntSink {
 public:
  int TbAntSink_SetSyncInfo(const TBSYNCINFO& aInfo) override {
    m_meeting = aInfo;
    return 0;
  }
  const TBSYNCINFO* TbAntSink_GetSyncInfo() override { return &m_meeting; }
  void TbAntSink_OnAntDocAdd(int32_t m, int32_t d) override { Say("event docadd" + Numbers({m, d})); }
  void TbAntSink_OnAntDocDel(int32_t m, int32_t d) override { Say("event docdel" + Numbers({m, d})); }
  void TbAntSink_OnAntPageAdd(int32_t m, int32_t d, int32_t p) override { Say("event pageadd" + Numbers({m, d, p})); }
  void TbAntSink_OnAntPageDel(int32_t m, int32_t d, int32_t p) override { Say("event pagedel" + Numbers({m, d, p})); }
  void TbAntSink_OnAntPageClearscreen(int32_t m, int32_t d, int32_t p) override { Say("event clear" + Numbers({m, d, p})); }
  void TbAntSink_OnAntStrokeAdd(int32_t m, int32_t d, int32_t p, const CAntObjPdu& s) override { Stroke("strokeadd", m, d, p, s); }
  void TbAntSink_OnAntStrokeModify(int32_t m, int32_t d, int32_t p, const CAntObjPdu& s) override { Stroke("strokemod", m, d, p, s); }
  void TbAntSink_OnAntStrokeDel(int32_t m, int32_t d, int32_t p, const CAntObjPdu& s) override { Stroke("strokedel", m, d, p, s); }
  void TbAntSink_OnAntBgPicAdd(const TBANTLIB_BGPICINFO& i, const char*, uint32_t l, const char*) override {
    Say("event bgpicadd" + Numbers({i.nModuleType, i.nDocId, i.nPageId, l}));
  }
  void TbAntSink_OnAntBgPicDel(const TBANTLIB_BGPICINFO& i) override { Say("event bgpicdel" + Numbers({i.nModuleType, i.nDocId, i.nPageId})); }
  void TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO&) override { Say("event wbpicadd"); }
  void TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO&) override { Say("event wbpicpos"); }
  void TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO&) override { Say("event wbpicdel"); }
  void TbAntSink_OnAsAntStatusChanged(bool) override {}
  void TbAntSink_OnAsAntStartPlayVideo() override {}
  void TbAntSink_OnAsAntStopPlayVideo() override {}
  void TbAntSink_OnAsAntVideoData(const VideoStreamHeader&, const unsigned char*, uint32_t) override {}
  void TbAntSink_OnAsAntASContentPartialHiding(uint8_t) override {}
  void TbAntSink_OnScanerVideoStartPlayVideo(uint16_t, uint32_t) override {}
  void TbAntSink_OnScanerVideoStopPlayVideo(uint16_t, uint32_t) override {}
  void TbAntSink_OnAntCurPageChanged(int32_t m, int32_t d, int32_t o, int32_t n) override {
    Say("event curpage" + Numbers({m, d, o, n}));
  }
  void TbAntSink_OnServerConvertProgress(int32_t d, int32_t s, int32_t p, int32_t v) override {
    Say("event convert" + Numbers({d, s, p, v}));
  }

 private:
  static void Stroke(const char* aWhat, int32_t m, int32_t d, int32_t p, const CAntObjPdu& s) {
    Say(std::string("event ") + aWhat + Numbers({m, d, p, s.GetOwner(), s.GetId(), int64_t(s.GetPoints().size())}));
  }
  TBSYNCINFO m_meeting;
};

CRtThread* g_network = nullptr;
uint32_t g_handle = 0;
uint16_t g_uid = 0;
FixedRoster g_roster;
CConfCfg g_cfg;
Reporter g_reporter;
struct ReleaseEngine {
  void operator()(CTBAntBusiness* aEngine) const { ReleaseTbAntBusiness(aEngine); }
};
std::unique_ptr<CTBAntBusiness, ReleaseEngine> g_engine;
CAntObjPdu g_lastStroke(CAntObjPdu::kPen);

// A marker's width, in page units: wide enough that a drawn board shows its strokes plainly.
constexpr uint32_t kStrokeWidth = 150;

CAntObjPdu::PointList Points(int aCount, int aFrom) {
  CAntObjPdu::PointList points;
  for (int i = aFrom; i < aFrom + aCount; ++i) points.push_back({1000 + i * 97 % 20000, 1000 + i * 53 % 12000, 0});
  return points;
}

// The meeting was lost: the next turn of the main loop rejoins, outside the library's callback (set
// on the network thread, read on the main one).
std::atomic<bool> g_rejoinWanted{false};

// Updates of paths the engine did not register come here; the gateway's presence is judged and
// kept by the roster, as the media layer that registers it would, and passed on.
int32_t OnConferenceMessage(void*, uint32_t, int16_t aType, uint32_t aValue1, uint32_t aValue2, void* aData) {
  if (aType == SDEMP_MSG_TYPE_RESOURCE_UPDATE && aData && g_engine) {
    const auto* updates = static_cast<const sdemp_update_record*>(aData);
    for (uint32_t i = 0; i < (aValue2 & 0xFFFF); ++i) {
      if (updates[i].path && std::string_view(updates[i].path) == "/GW/GW_GUID") g_roster.OnGatewayPresence(updates[i]);
      g_engine->OnRecvResourceUpdate_MeetingMgr(updates[i]);
    }
  }
  if (aType == SDEMP_MSG_TYPE_JOINED) Say("event joined " + std::to_string(aValue1));
  if (aType == SDEMP_MSG_TYPE_LEFT) {
    Say("event left " + std::to_string(aValue1));
    g_rejoinWanted = true;
  }
  return 0;
}

// Draws the shown page as a meeting window of 1024 by 768 points shows it: the share data
// board over the engine's pages, its picture, whiteboard pictures and strokes.
int32_t DrawBoard(const std::string& aFile) {
  ConferenceContext meeting(nullptr, g_engine.get());
  ConfAntContext context(&meeting);
  auto container = std::make_shared<ShareDataContainer>();
  container->setFrame({{0, 0}, {1024, 768}});
  container->addDataViews();
  container->layoutSubviews();
  context.setShareDataBoardView(container->shareDataBoardView());
  context.TbAntSink_OnSyncInfoChanged_OldSyncInfo(g_engine->GetMySyncInfo(), TBSYNCINFO{});
  container->layoutIfNeeded();
  container->shareDataBoardView()->layoutIfNeeded();
  auto bitmap = oskit::ui::CGContext::createBitmap({1024, 768}, 1, true);
  container->renderInContext(*bitmap);
  const auto png = oskit::ui::UIImagePNGRepresentation(*bitmap->makeImage());
  std::ofstream file(aFile, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return file ? static_cast<int32_t>(png.size()) : -1;
}

void ReadRoster(std::istringstream& in) {
  std::string annotators;
  in >> g_roster.presenter >> annotators;
  g_roster.annotators.clear();
  std::istringstream list(annotators);
  for (std::string uid; std::getline(list, uid, ',');) g_roster.annotators.insert(static_cast<uint16_t>(std::stoi(uid)));
}

int32_t Answer(std::istringstream& in, const std::string& command) {
  if (command == "init") {
    int mode = 0;
    in >> mode;
    int32_t result = 0;
    RunOn(g_network, [&] { result = sdemp_init("", "", 0, 0, mode); });
    return result;
  }
  if (command == "join") {
    std::string servers, key;
    uint32_t site = 0, conf = 0, uid = 0;
    in >> servers >> site >> conf >> uid >> key;
    g_uid = static_cast<uint16_t>(uid);
    ReadRoster(in);
    g_handle = sdemp_conf_join(servers.c_str(), &OnConferenceMessage, nullptr, site, "loopback", conf, uid, "",
                               key.c_str(), nullptr);
    g_engine.reset(CreateTbAntBusiness(0, g_handle, g_uid, ("user" + std::to_string(g_uid)).c_str()));
    g_cfg.ParseCfgInfo(
        R"([{"Permissions":"[{\"ModuleName\":\"mcWB\",\"value\":10},{\"ModuleName\":\"documentSharing\",\"value\":5}]"}])");
    g_engine->SetSink(&g_reporter);
    g_engine->SetConfCfg(&g_cfg);
    g_engine->SetRoster(&g_roster);
    g_engine->SetPresenter(g_roster.presenter);
    g_engine->SetAntPermission(g_roster.MayAnnotate(g_uid) || g_roster.IsPresenter(g_uid));
    return static_cast<int32_t>(g_handle);
  }
  if (!g_engine) return -1;
  if (command == "roster") {
    ReadRoster(in);
    g_engine->SetPresenter(g_roster.presenter);
    g_engine->SetAntPermission(g_roster.MayAnnotate(g_uid) || g_roster.IsPresenter(g_uid));
    return 0;
  }
  if (command == "addpage") return g_engine->AddWhiteboardPage();
  if (command == "show") {
    int32_t module = 0, doc = 0, page = 0;
    in >> module >> doc >> page;
    return g_engine->ShowPage(module, doc, page);
  }
  if (command == "stroke") {
    int32_t kind = 0, count = 0;
    in >> kind >> count;
    g_lastStroke = CAntObjPdu(kind);
    g_lastStroke.SetWidth(kStrokeWidth);
    g_lastStroke.SetPoints(Points(count, 0));
    return g_engine->AddStroke(g_lastStroke);
  }
  if (command == "grow") {
    int32_t count = 0;
    in >> count;
    CAntObjPdu::PointList points = g_lastStroke.GetPoints();
    points.splice(points.end(), Points(count, static_cast<int>(points.size())));
    g_lastStroke.SetPoints(points);
    return g_engine->AppendStroke(g_lastStroke);
  }
  if (command == "clear") return g_engine->ClearAllStroke();
  if (command == "folder") {
    std::string path;
    in >> path;
    g_engine->SetLocalTempDirPath(path.c_str());
    return 0;
  }
  if (command == "sharepic") {
    std::string path;
    uint32_t width = 0, height = 0;
    in >> path >> width >> height;
    return g_engine->SharePicture(path.c_str(), width, height);
  }
  if (command == "sharedoc") {
    std::string path;
    in >> path;
    uint32_t docId = 0;
    const int result = g_engine->ShareDoc(path.c_str(), &docId);
    return result == 0 ? static_cast<int32_t>(docId) : result;
  }
  if (command == "picture") {
    int32_t module = 0, doc = 0, page = 0;
    in >> module >> doc >> page;
    const char* file = g_engine->GetBgPicByStepId(module, doc, page, 0);
    std::error_code error;
    const auto size = file ? std::filesystem::file_size(file, error) : 0;
    return file && !error ? static_cast<int32_t>(size) : -1;
  }
  if (command == "draw") {
    std::string file;
    in >> file;
    return DrawBoard(file);
  }
  if (command == "delpage") {
    uint32_t page = 0;
    in >> page;
    return g_engine->DelWhiteboardPage(page);
  }
  if (command == "count") {
    int32_t module = 0, doc = 0, page = 0;
    in >> module >> doc >> page;
    return static_cast<int32_t>(g_engine->GetStrokeCount(module, doc, page));
  }
  if (command == "pages") {
    int32_t module = 0, doc = 0;
    in >> module >> doc;
    return static_cast<int32_t>(g_engine->GetPageCount(module, doc));
  }
  if (command == "points") {
    int32_t module = 0, doc = 0, page = 0, owner = 0, id = 0;
    in >> module >> doc >> page >> owner >> id;
    const CAntPage* shown = g_engine->PageHandleByPageId(module, doc, page);
    const CAntObjPdu* stroke = shown ? shown->FindAnt(static_cast<uint16_t>(owner), id) : nullptr;
    return stroke ? static_cast<int32_t>(stroke->GetPoints().size()) : -1;
  }
  if (command == "owner") {
    int32_t module = 0, doc = 0, page = 0, index = 0;
    in >> module >> doc >> page >> index;
    const CAntPage* shown = g_engine->PageHandleByPageId(module, doc, page);
    const CAntObjPdu* stroke = shown ? shown->GetAnt(static_cast<uint32_t>(index)) : nullptr;
    return stroke ? stroke->GetOwner() : -1;
  }
  return -1;
}

// Answers one command; false for "exit".
bool Run(const std::string& aLine) {
  std::istringstream in(aLine);
  std::string command;
  in >> command;
  if (command == "exit") {
    g_engine.reset();
    return false;
  }
  Say("result " + command + " " + std::to_string(Answer(in, command)));
  return true;
}

}  // namespace

int main() {
  g_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  RunStdinCommands(Run, [] {
    sdemp_check_all_data();
    if (g_rejoinWanted.exchange(false)) {
      Say("rejoin " + std::to_string(sdemp_conf_rejoin(g_handle)));
    }
  });
  return 0;
}
