#pragma once

#include "platform/smpn/SmpnDumpSession.h"

// The status page of a client node; one per process.
class CSmpnClientDumpSession : public CSmpnDumpSession {
 public:
  static CSmpnClientDumpSession* Instance();

 protected:
  ~CSmpnClientDumpSession() override;
  void DumpStat(CRtString& html) override;

 private:
  CSmpnClientDumpSession() = default;
};
