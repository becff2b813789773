#pragma once

#include <string>

// Told the title the document browser shows: the document's name, or the list's title.
class TBUIDocBrowseDocInfoDelegate {
 public:
  virtual ~TBUIDocBrowseDocInfoDelegate() = default;
  virtual void TBUIDocBrowseDocInfo(const std::string& title) {}
};
