#pragma once

#include <cstdint>

#include "platform/network/RtDefines.h"
#include "platform/network/RtString.h"

// The owner of the status page writes the contents of its pages. Names and parameters come from
// the request as they were sent: what the owner echoes it escapes with HtmlEscape.
class ISmpnDumpSessionSink {
 public:
  virtual ~ISmpnDumpSessionSink() = default;
  virtual void OnDumpStat(CRtString& html) = 0;
  virtual void OnDumpSdempTree(CRtString& html, const CRtString& name) = 0;
  virtual void OnDumpSdempTable(CRtString& html, const CRtString& name) = 0;
  virtual void OnDumpSdempConn(CRtString& html, const CRtString& param, uint32_t number) = 0;
};

// A small HTTP status page of the conference node.
class ISmpnDumpSession {
 public:
  // 0 or the listener's result; 10003 when started already, 10008 for an empty address, port 0 or
  // no sink.
  virtual RtResult Start(const CRtString& ip, uint16_t port, ISmpnDumpSessionSink* sink) = 0;
  // Stops listening and destroys the session.
  virtual RtResult Stop() = 0;

 protected:
  virtual ~ISmpnDumpSession() = default;
};

// The text with &, <, >, " and ' written as HTML character references.
CRtString HtmlEscape(const CRtString& text);
