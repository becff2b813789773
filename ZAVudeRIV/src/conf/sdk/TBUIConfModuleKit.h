#pragma once
// The application's handle on meetings. Commands are JSON text; every operation answers at once
// (0 done or started, 1 refused in the current state, 2 invalid command, 3 rejoin refused, 4 no
// camera or microphone permission) and reports what follows to the delegates. Main thread only.
#include <cstdint>
#include <string>

class TBAudioModuleKit;
class TBUIConfDelegate;
class TBUIConfRoleDelegate;
class TBUIConfSYNCDelegate;
class TBUIConfTalkModeDelegate;
class TBUIVideoModuleKit;

class TBUIConfModuleKit {
 public:
  static constexpr int64_t kDone = 0;
  static constexpr int64_t kRefused = 1;
  static constexpr int64_t kInvalidCommand = 2;
  static constexpr int64_t kReJoinRefused = 3;
  static constexpr int64_t kNoMediaAuthority = 4;

  virtual ~TBUIConfModuleKit() = default;

  virtual int64_t initModule(const std::string& aJson) = 0;
  virtual int64_t unInitModule() = 0;
  virtual int64_t createConf(const std::string& aJson) = 0;
  // A join command, or in safe mode the site's join reply.
  virtual int64_t joinConf(const std::string& aContent) = 0;
  virtual int64_t reJoinConf() = 0;
  virtual int64_t leaveConf(bool aCloseConf) = 0;
  virtual int64_t setOption(const std::string& aJson) = 0;

  // Not owned.
  virtual TBUIConfDelegate* confUIDelegate() const = 0;
  virtual void setConfUIDelegate(TBUIConfDelegate* aDelegate) = 0;
  virtual TBUIConfSYNCDelegate* confUISYNCDelegate() const = 0;
  virtual void setConfUISYNCDelegate(TBUIConfSYNCDelegate* aDelegate) = 0;
  virtual TBUIConfRoleDelegate* confRoleDelegate() const = 0;
  virtual void setConfRoleDelegate(TBUIConfRoleDelegate* aDelegate) = 0;
  virtual TBUIConfTalkModeDelegate* confTalkModeDelegate() const = 0;
  virtual void setConfTalkModeDelegate(TBUIConfTalkModeDelegate* aDelegate) = 0;

  // Null when the module mask leaves the kit out or the module is not initialised.
  virtual TBUIVideoModuleKit* videoUIModuleKit() const = 0;
  virtual TBAudioModuleKit* audioModuleKit() const = 0;
};
