/*
 * Passes each timer tick to the conversion given to Start. That object is not owned and must
 * outlive the running timer.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSConvertRtWatchdog.h"

#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvert.h"

void CDSConvertRtWatchdog::Start(CDSServerConvert& aConvert) {
  m_pConvert = &aConvert;
  m_timer.Schedule(this, CRtTimeValue(kIntervalSeconds, 0), 0);
}

void CDSConvertRtWatchdog::Stop() { m_timer.Cancel(); }

void CDSConvertRtWatchdog::OnTimer(CRtTimerWrapper*) {
  if (m_pConvert) m_pConvert->OnTimeout();
}
