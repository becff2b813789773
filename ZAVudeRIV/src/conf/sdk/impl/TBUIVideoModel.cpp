/*
 * Keeps one lazily built model in a function-local static; whichever share call comes first
 * decides the engine, later calls return that same object, and after a release the next call
 * builds a fresh one.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModel.h"

namespace {

std::unique_ptr<TBUIVideoModel>& SharedVideoModel() {
  static std::unique_ptr<TBUIVideoModel> model;
  return model;
}

}  // namespace

TBUIVideoModel* TBUIVideoModel::shareInstance() {
  auto& model = SharedVideoModel();
  if (!model) model.reset(new TBUIVideoModel(std::make_unique<ConfVideoMoudle>()));
  return model.get();
}

TBUIVideoModel* TBUIVideoModel::shareInstanceWithEngine(const ConfVideoMoudle::AvModuleFactory& aMakeEngine) {
  auto& model = SharedVideoModel();
  if (!model) model.reset(new TBUIVideoModel(std::make_unique<ConfVideoMoudle>(aMakeEngine)));
  return model.get();
}

void TBUIVideoModel::releaseInstance() { SharedVideoModel().reset(); }
