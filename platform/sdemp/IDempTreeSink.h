#pragma once
// Optional observer of a conference tree.

#include <string>

class IDempTreeSink {
 public:
  virtual ~IDempTreeSink() = default;
  virtual void OnResourceCreated(const std::string& aPath) {}
  virtual void OnResourceRemoved(const std::string& aPath) {}
};
