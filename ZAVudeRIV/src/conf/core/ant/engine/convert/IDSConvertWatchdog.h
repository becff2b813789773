#pragma once

class CDSServerConvert;

// The repeating timer that lets a conversion notice a gateway that went silent.
class IDSConvertWatchdog {
 public:
  virtual ~IDSConvertWatchdog() = default;
  // Calls aConvert.OnTimeout() every interval until stopped.
  virtual void Start(CDSServerConvert& aConvert) = 0;
  virtual void Stop() = 0;
};
