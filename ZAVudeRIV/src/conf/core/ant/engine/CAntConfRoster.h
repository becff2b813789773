#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"

class ITbConfBusiness;

// The rights of participants as the conference engine's roster holds them.
class CAntConfRoster : public IAntRoster {
 public:
  // The bit of the permission word that lets a participant annotate.
  static constexpr uint32_t kAnnotatePermission = 4;

  explicit CAntConfRoster(ITbConfBusiness& aConference) : m_conference(aConference) {}

  bool IsPresenter(uint16_t aUid) override;
  bool MayAnnotate(uint16_t aUid) override;
  uint16_t GatewayUid() override;

 private:
  ITbConfBusiness& m_conference;
};
