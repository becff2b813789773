#pragma once
// The one object through which an application reaches the conference SDK: takes the site's
// credentials, tells the version and hands out the module kits. It owns the conference module
// kit for the whole process; every other kit it hands out belongs to that kit and exists only
// while the conference module is initialised.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TBAudioModuleKit;
class TBUIASModuleKitImpl;
class TBUIAntToolbarModuleKitImpl;
class TBUIConfModuleKit;
class TBUIConfModuleKitImpl;
class TBUIConfSetModuleKitImpl;
class TBUIConfToolbarModuleKitImpl;
class TBUIConfUserlistModuleKitImpl;
class TBUIDocBrowseModuleKitImpl;
class TBUIDSModuleKitImpl;
class TBUIVideoModuleKit;
class TBUIVideoScanerKitImpl;
class TBUIWBModuleKitImpl;

class ZAVudeRiv {
 public:
  // Safe to call from any thread; the first call creates the facade.
  static ZAVudeRiv& shareInstance();
  ZAVudeRiv(const ZAVudeRiv&) = delete;
  ZAVudeRiv& operator=(const ZAVudeRiv&) = delete;

  // Hands "appKey" and "appPwd" of the command to the conference kit for its next
  // initialisation; without both the SDK runs in safe mode. Always 0.
  int64_t init(const std::string& aJson);
  static std::string version() { return "1.0.0.36"; }

  // Plain properties; init does not fill them.
  const std::optional<std::string>& appKey() const { return appKey_; }
  void setAppKey(std::optional<std::string> aKey) { appKey_ = std::move(aKey); }
  const std::optional<std::string>& appPwd() const { return appPwd_; }
  void setAppPwd(std::optional<std::string> aPwd) { appPwd_ = std::move(aPwd); }

  // None creates a kit; each is null while its kit does not exist.
  TBUIConfModuleKit* confUIModuleKit() const;
  TBUIVideoModuleKit* videoUIModuleKit() const;
  TBAudioModuleKit* audioModuleKit() const;
  TBUIWBModuleKitImpl* wbUIModuleKit() const;
  TBUIDSModuleKitImpl* dsUIModuleKit() const;
  TBUIASModuleKitImpl* asUIModuleKit() const;
  TBUIVideoScanerKitImpl* videoScanerUIModuleKit() const;
  TBUIDocBrowseModuleKitImpl* docbrowseUIModuleKit() const;
  TBUIAntToolbarModuleKitImpl* antToolbarUIModuleKit() const;
  TBUIConfSetModuleKitImpl* confSetModuleKit() const;
  TBUIConfUserlistModuleKitImpl* confUserlistModuleKit() const;
  TBUIConfToolbarModuleKitImpl* confToolbarModuleKit() const;

  TBUIConfModuleKitImpl& confUIbuiness() { return *confUIbuiness_; }

 private:
  ZAVudeRiv();
  ~ZAVudeRiv() = delete;

  std::shared_ptr<TBUIConfModuleKitImpl> confUIbuiness_;
  std::optional<std::string> appKey_;
  std::optional<std::string> appPwd_;
};
