#pragma once
// Feeds a business object one resource update of the meeting tree as the data exchange delivers
// it, without a network, with the writer the relay names.

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/TBUidText.h"
#include "ZAVudeRIV/src/conf/engine/TBWriterRules.h"
#include "platform/sdemp/SdempUid.h"

// A writer who holds no role and names no path of its own.
inline constexpr uint16_t kAnyParticipant = 90;

// Who writes the change when the meeting works as it should: the participant a per-user path
// names, else whoever holds the role the path's family asks for. Tests of other behaviour deliver
// from it; the writer rules' own tests name their writers.
inline uint16_t RightfulWriter(CTBConfBusiness& aEngine, const std::string& aPath, uint8_t aAction) {
  using Writer = TBWriterRules::Writer;
  const size_t last = aPath.find_last_of('/');
  const std::string name = last == std::string::npos ? std::string() : aPath.substr(last + 1);
  switch (TBWriterRules::RuleFor(aPath.c_str(), aAction)) {
    case Writer::kHost:
    case Writer::kHostOrNoHost:
    case Writer::kMeetingOption:
      return aEngine.GetHostUid() ? aEngine.GetHostUid() : kAnyParticipant;
    case Writer::kPresenter: return aEngine.GetPresenterUid();
    case Writer::kNamedUser:
    case Writer::kNamedUserOrServer:
    case Writer::kRollCaller: {
      if (name.size() == 2 && aPath.rfind("/MeetingMgr", 0) != 0) return DecodeUid(name.c_str());
      if (const auto answer = TBUidText::ReadPair(name)) return answer->second;
      return TBUidText::Read(name).value_or(0);
    }
    default: return kAnyParticipant;
  }
}

// aKind is the update's param_dw3 (the kind of a change to the meeting-wide option); aWriter 0
// stands for the rightful writer; aStanding delivers it as standing on the tree at the join.
inline void DeliverConfResource(CTBConfBusiness& aEngine, uint8_t aAction, const std::string& aPath,
                                const std::string& aBlock = {}, uint32_t aKind = 0, uint16_t aWriter = 0,
                                bool aStanding = false) {
  char writer[3] = {};
  EncodeUid(aWriter ? aWriter : RightfulWriter(aEngine, aPath, aAction), writer, sizeof writer);
  sdemp_update_record item;
  item.data_type = 3;
  item.action = aAction;
  item.param_dw3 = aKind;
  item.path = aPath.c_str();
  item.uid.len = 2;
  item.uid.data = writer;
  item.param_bs.len = static_cast<uint32_t>(aBlock.size());
  item.param_bs.data = aBlock.empty() ? nullptr : aBlock.data();
  CTBConfBusiness::OnConfMessage(&aEngine, 1, SDEMP_MSG_TYPE_RESOURCE_UPDATE,
                                 aStanding ? SDEMP_UPDATE_STANDING : SDEMP_UPDATE_LIVE, 1, &item);
}
