#pragma once
// Annotation engines meeting without a network: each writes into a recording tree, and what one
// wrote reaches the others as the data exchange delivers it, one record a time, marked with the
// member who wrote it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "platform/sdemp/SdempUid.h"

// The engine of user aUid, named "user<aUid>", over a recording tree; aTree is left pointing at it.
inline std::unique_ptr<CTBAntBusiness> MakeRecordedAntEngine(uint16_t aUid, RecordingAntDataTree*& aTree) {
  auto recording = std::make_unique<RecordingAntDataTree>();
  aTree = recording.get();
  return std::make_unique<CTBAntBusiness>(std::move(recording), aUid, "user" + std::to_string(aUid));
}

inline void DeliverAntUpdate(const RecordingAntDataTree::Update& aUpdate, uint16_t aWriter,
                             const std::vector<CTBAntBusiness*>& aEngines, uint32_t aHow = SDEMP_UPDATE_LIVE) {
  char writer[3] = {};
  EncodeUid(aWriter, writer, sizeof writer);
  sdemp_update_record record;
  record.data_type = aUpdate.dataType;
  record.action = aUpdate.action;
  record.path = aUpdate.path.c_str();
  record.param_dw = aUpdate.paramDw;
  record.param_dw2 = aUpdate.paramDw2;
  record.uid.len = 2;
  record.uid.data = writer;
  record.param_bs.len = static_cast<uint32_t>(aUpdate.data.size());
  record.param_bs.data = aUpdate.data.empty() ? nullptr : aUpdate.data.data();
  for (CTBAntBusiness* engine : aEngines) {
    CTBAntBusiness::OnResourceUpdate(engine, 0, SDEMP_MSG_TYPE_RESOURCE_UPDATE, aHow, 1, &record);
  }
}

// What the conversion gateway publishes: the data is created, and a background picture is
// also marked complete.
inline void DeliverGatewayPublication(const std::string& aPath, uint8_t aDataType, const std::string& aBytes,
                                      uint16_t aGateway, const std::vector<CTBAntBusiness*>& aEngines) {
  for (uint8_t action : {CAntNetwork::kCreate, CAntNetwork::kDataComplete}) {
    if (action == CAntNetwork::kDataComplete && aPath.rfind("/BGPIC", 0) != 0) continue;
    DeliverAntUpdate({aDataType, action, 0, aPath, 0, 0, aBytes}, aGateway, aEngines);
  }
}

// As DeliverAntUpdate; a pulled block once created is also marked complete, as its bytes are all in.
inline void DeliverAntUpdateCompleted(RecordingAntDataTree::Update aUpdate, uint16_t aWriter,
                                      const std::vector<CTBAntBusiness*>& aEngines, uint32_t aHow = SDEMP_UPDATE_LIVE) {
  DeliverAntUpdate(aUpdate, aWriter, aEngines, aHow);
  if (aUpdate.dataType == CAntNetwork::kPulledData && aUpdate.action == CAntNetwork::kCreate) {
    aUpdate.action = CAntNetwork::kDataComplete;
    DeliverAntUpdate(aUpdate, aWriter, aEngines, aHow);
  }
}
