/*
 * Keeps the one settings holder in a function-local static pointer, so it can be dropped and made
 * again.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModel.h"

namespace {
std::unique_ptr<TBUIAntModel>& instance() {
  static std::unique_ptr<TBUIAntModel> model;
  return model;
}
}  // namespace

TBUIAntModel& TBUIAntModel::shareInstance() {
  if (!instance()) instance().reset(new TBUIAntModel());
  return *instance();
}

void TBUIAntModel::releaseInstance() { instance().reset(); }
