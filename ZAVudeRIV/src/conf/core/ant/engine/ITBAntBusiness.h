#pragma once

#include <string>

class CASInfo;

// What the model objects ask of the business object that owns them.
class ITBAntBusiness {
 public:
  virtual ~ITBAntBusiness() = default;
  // The meeting's temporary folder; empty until the app sets it.
  virtual const std::string& GetLocalTempDirPath() const = 0;
  virtual const CASInfo& GetASInfo() const = 0;
};
