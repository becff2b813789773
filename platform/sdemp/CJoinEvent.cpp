/*
 * Runs a join on the controller with the arguments held in the event, logs a failure and returns
 * the controller's result.
 */
#include "platform/sdemp/CJoinEvent.h"

#include <utility>

#include "platform/network/RtLog.h"
#include "platform/sdemp/CConferenceCtrl.h"

CJoinEvent::CJoinEvent(CConferenceCtrl* aCtrl, Arguments aArguments) : m_ctrl(aCtrl), m_args(std::move(aArguments)) {}

RtResult CJoinEvent::OnEventFire() {
  // The controller is neither owned nor checked here, so it must still exist when the event fires.
  const RtResult ret = m_ctrl->JoinConference(m_args.servers, m_args.callback, m_args.user_data, m_args.site_id,
                                              m_args.site_name, m_args.conf_id, m_args.user_id, m_args.reserved,
                                              m_args.unused, m_args.key, m_args.flag);
  if (ret != RT_OK)
    RT_LOG_ERROR("[Sdemp]" << "CConferenceCtrl::JoinConference failed ret=" << ret << " this=" << static_cast<void*>(this));
  return ret;
}
