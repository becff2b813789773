// The roster as the SDK shows it, at a thousand participants: one participant raises or lowers
// a hand, and the event goes through the record conversion, the roster model's merge and sort and
// the roster view's reload and layout (goal: under 5 ms).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchWindow.h"
#include "SideBySide.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfUserListTableView.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/ConfResourceDelivery.h"
#include "platform/sdemp/SdempUid.h"

namespace {

constexpr int kRosterViewUsers = 1000;
constexpr uint16_t kRosterViewFirstUid = 11;

// Chinese and Latin names, so that the sort keys compare as they do in a real meeting.
std::u16string RosterViewName(int aIndex) {
  static const std::u16string kFamilies[] = {u"王", u"李", u"张", u"刘", u"陈", u"Smith ", u"Lee "};
  return kFamilies[aIndex % 7] + std::u16string(1, static_cast<char16_t>(0x4E00 + aIndex * 7 % 2000));
}

// Each participant writes its own roster node, as the relay names it.
void RosterViewDeliver(CTBConfBusiness& aEngine, uint8_t aAction, uint16_t aUid, uint32_t aStatus, int aIndex) {
  char id[3] = {};
  EncodeUid(aUid, id, sizeof(id));
  CTBPduRoster pdu(aUid, aIndex % 2 ? 1 : 4, 0, aStatus, 0x3, RosterViewName(aIndex), "", "");
  DeliverConfResource(aEngine, aAction, std::string("/roster/") + id, CTBMemArchive::BytesOf(pdu));
}

void BM_RosterSortedAndShownAfterOneChange(benchmark::State& state) {
  BenchWindow screen;
  CTBConfBusiness engine;
  ConferenceContext context(&engine);
  TBUIConfUserlistModuleKitImpl kit(&context);
  kit.initModule();
  for (int i = 0; i < kRosterViewUsers; ++i) {
    const uint16_t uid = static_cast<uint16_t>(kRosterViewFirstUid + i);
    RosterViewDeliver(engine, 1, uid, 0x10, i);
    CTBUserEx* user = engine.GetUserByUid(uid);
    if (!user) {
      state.SkipWithError("the engine refused a roster node");
      kit.unInitModule();
      return;
    }
    kit.onRecvUserJoin(TBUserInfo::fromUser(*user));
  }
  auto panel = std::make_shared<oskit::ui::UIView>(screen.window().bounds());
  screen.window().addSubview(panel);
  kit.setConfUserlistViewParentView(panel);
  kit.confUserlistView()->setFrame(panel->bounds());
  screen.window().layoutIfNeeded();

  const int changing = kRosterViewUsers / 2;
  const uint16_t uid = static_cast<uint16_t>(kRosterViewFirstUid + changing);
  bool raised = false;
  for (auto _ : state) {
    const uint32_t before = raised ? 0x14 : 0x10;
    raised = !raised;
    RosterViewDeliver(engine, 3, uid, raised ? 0x14 : 0x10, changing);
    kit.onRecvUserStatusChanged_WithOldStatus(TBUserInfo::fromUser(*engine.GetUserByUid(uid)), before);
    screen.window().layoutIfNeeded();
    benchmark::DoNotOptimize(kit.confUserlistView()->visibleCells());
  }
  kit.unInitModule();
}
BENCHMARK(BM_RosterSortedAndShownAfterOneChange)->Unit(benchmark::kMillisecond);

const bool rosterViewRow = SideBySide::limitTime(
    "roster of 1,000 participants sorted and shown after one participant's change, ms",
    "BM_RosterSortedAndShownAfterOneChange", 5);

}  // namespace
