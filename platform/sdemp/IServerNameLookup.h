#pragma once
// Looks a server's host name up without holding the asking thread: the answer comes later, on
// that thread. One name at a time per sink.

#include <vector>

#include "platform/network/RtString.h"

class IServerNameLookupSink {
 public:
  // The name's addresses as texts, none when it has none; told once per lookup.
  virtual void OnNameLookedUp(std::vector<CRtString> aAddresses) = 0;

 protected:
  virtual ~IServerNameLookupSink() = default;
};

class IServerNameLookup {
 public:
  virtual ~IServerNameLookup() = default;
  // The sink may be told before this returns, when the answer is known already.
  virtual void LookUp(const CRtString& aName, IServerNameLookupSink* aSink) = 0;
  // The sink's lookup under way, if any, tells it nothing any more.
  virtual void Cancel(IServerNameLookupSink* aSink) = 0;
};
