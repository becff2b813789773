#pragma once

// Who shows the network check's tip; both callbacks are optional.
class VideoBitrateCheckModuleDelegate {
 public:
  virtual ~VideoBitrateCheckModuleDelegate() = default;
  virtual void VideoBitrateCheckModuleDelegate_ShowNetStable() {}
  virtual void VideoBitrateCheckModuleDelegate_DismissNetStable() {}
};
