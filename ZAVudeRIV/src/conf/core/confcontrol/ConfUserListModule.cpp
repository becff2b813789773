/*
 * Creates the roster together with the module but does not call its initMoudle, so the list starts
 * out empty.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUserListModule.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"

std::shared_ptr<ConfUserListModule> ConfUserListModule::initWithConfModule(ConferenceContext* confModule) {
  auto module = std::make_shared<ConfUserListModule>();
  module->confUserContext_ = std::make_shared<ConfUsersContext>(confModule);
  return module;
}
