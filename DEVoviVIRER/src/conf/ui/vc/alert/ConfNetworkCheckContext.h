#pragma once
// A periodic network check kept beside the alerts: first look 5 s after start, then every second
// until stopped.
#include <memory>

#include "oskit/ui/UILabel.h"

class NetworkCheckDelegate {
 public:
  virtual ~NetworkCheckDelegate() = default;
};

class ConfNetworkCheckContext {
 public:
  static constexpr int64_t kFirstCheckDelayMillis = 5000;
  static constexpr int64_t kCheckIntervalMillis = 1000;

  ConfNetworkCheckContext() = default;
  ~ConfNetworkCheckContext();

  void setDelegate(NetworkCheckDelegate* delegate) { delegate_ = delegate; }
  NetworkCheckDelegate* delegate() const { return delegate_; }

  void startNetCheck();
  void checkNet();
  void stopNetCheck();
  bool isChecking() const;

  int lossCount() const { return lossCount_; }
  int normalCount() const { return normalCount_; }

 private:
  int lossCount_ = 0;
  int normalCount_ = 0;
  std::shared_ptr<oskit::ui::UILabel> label_;
  NetworkCheckDelegate* delegate_ = nullptr;
};
