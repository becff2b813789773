#pragma once
// A periodic network check kept beside the alerts: first look 5 s after start, then every second
// until stopped.
#include <cstdint>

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

 private:
  NetworkCheckDelegate* delegate_ = nullptr;
};
