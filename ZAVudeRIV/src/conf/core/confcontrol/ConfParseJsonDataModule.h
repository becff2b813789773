#pragma once
// Reads the option command of the conference module kit.
#include <cstdint>
#include <string>

class ConfParseJsonDataModule {
 public:
  // Always true: a text that is not JSON, or one without "talkMode", gives talk mode 0.
  bool parseOptionJsonData(const std::string& aJson);
  void unInitModule() { talkMode_ = 0; }
  uint64_t talkMode() const { return talkMode_; }

 private:
  uint64_t talkMode_ = 0;
};
