#pragma once

// Told of each document or page that comes or goes (the conference module kit refreshes its
// thumbnail menu).
class TBUIAntModuleKitDelegate {
 public:
  virtual ~TBUIAntModuleKitDelegate() = default;
  virtual void TBUIAntModuleKitDelegate_DocChanges() {}
};
