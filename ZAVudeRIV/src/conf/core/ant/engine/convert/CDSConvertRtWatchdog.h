#pragma once

#include "ZAVudeRIV/src/conf/core/ant/engine/convert/IDSConvertWatchdog.h"
#include "platform/network/RtTimerWrapper.h"

// The watchdog on a timer of the network platform, every 30 seconds.
class CDSConvertRtWatchdog : public IDSConvertWatchdog, private CRtTimerWrapperSink {
 public:
  static constexpr long kIntervalSeconds = 30;

  ~CDSConvertRtWatchdog() override { m_timer.Cancel(); }
  void Start(CDSServerConvert& aConvert) override;
  void Stop() override;

 private:
  void OnTimer(CRtTimerWrapper* aId) override;

  CRtTimerWrapper m_timer;
  CDSServerConvert* m_pConvert = nullptr;
};
