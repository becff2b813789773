/*
 * Answers questions about participants' rights from the conference's live roster, keeping no copy.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntConfRoster.h"

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusiness.h"

// Uid 0 stands for no participant and is turned down without a lookup.
bool CAntConfRoster::IsPresenter(uint16_t aUid) { return aUid != 0 && m_conference.IsPresenterUid(aUid); }

bool CAntConfRoster::MayAnnotate(uint16_t aUid) {
  const CTBUserEx* user = aUid == 0 ? nullptr : m_conference.GetUserByUid(aUid);
  // Tests bit 4: permission 6 passes, 3 does not.
  return user != nullptr && (user->permission & kAnnotatePermission) != 0;
}

uint16_t CAntConfRoster::GatewayUid() { return m_conference.GetGatewayUid(); }
