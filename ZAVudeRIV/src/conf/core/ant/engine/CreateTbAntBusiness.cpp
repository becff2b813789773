/*
 * Builds the annotation engine together with the data tree it owns, and destroys both; a null name
 * becomes an empty one, and each created object needs one release.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CreateTbAntBusiness.h"

#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntSdempDataTree.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"

CTBAntBusiness* CreateTbAntBusiness(int aReserved, uint32_t aConfHandle, uint16_t aMyUid, const char* aMyName) {
  (void)aReserved;
  return new CTBAntBusiness(std::make_unique<CAntSdempDataTree>(aConfHandle, aMyUid), aMyUid, aMyName ? aMyName : "");
}

int ReleaseTbAntBusiness(CTBAntBusiness* aBusiness) {
  delete aBusiness;
  return 0;
}
