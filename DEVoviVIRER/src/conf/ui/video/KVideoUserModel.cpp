/*
 * Keeps one model for the process in a static pointer, made on first request and gone after
 * releaseInstance, so pointers to it must not be held across a release. The roster is a plain list
 * of shared user objects searched by uid.
 */
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

namespace {
std::unique_ptr<KVideoUserModel>& KVideoUserModelInstance() {
  static std::unique_ptr<KVideoUserModel> instance;
  return instance;
}
}  // namespace

KVideoUserModel* KVideoUserModel::shareInstance() {
  auto& instance = KVideoUserModelInstance();
  if (!instance) instance = std::make_unique<KVideoUserModel>();
  return instance.get();
}

KVideoUserModel* KVideoUserModel::currentInstance() { return KVideoUserModelInstance().get(); }

void KVideoUserModel::releaseInstance() { KVideoUserModelInstance().reset(); }

// Adds without looking for an entry with the same uid; a null user is ignored.
bool KVideoUserModel::OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) {
  if (aUser) _userInfoArr.push_back(aUser);
  return true;
}

bool KVideoUserModel::OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) {
  if (!aUser) return true;
  auto found = std::find_if(_userInfoArr.begin(), _userInfoArr.end(),
                            [&](const std::shared_ptr<TBUserInfo>& user) { return user->uid == aUser->uid; });
  if (found == _userInfoArr.end()) return true;
  _userInfoArr.erase(found);
  _userInfoArr.push_back(aUser);
  return true;
}

bool KVideoUserModel::OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser) {
  std::erase(_userInfoArr, aUser);
  return true;
}

// The first match from the front wins. Null means the uid is not in the roster.
std::shared_ptr<TBUserInfo> KVideoUserModel::findUserInfo(uint16_t aUid) const {
  for (const auto& user : _userInfoArr) {
    if (user->uid == aUid) return user;
  }
  return nullptr;
}

// Empties the context and roster but keeps the model and its two switches.
void KVideoUserModel::unitModule() {
  _confVideoContext->unInitModule();
  _userInfoArr.clear();
}
