// libFuzzer entry for the settings file reader: any text reads into a store that answers lookups
// and saves, and a store that read completely saves to a text that reads back to the same lookups.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/stnlib/StnProfile.h"

namespace {
std::string FileText() {
  std::ifstream file("config.ini", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/zul_fuzz_XXXXXX";
  if (!::mkdtemp(folder) || ::chdir(folder) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  const std::string input(reinterpret_cast<const char*>(aData), aSize);
  std::ofstream("config.ini", std::ios::binary) << input;
  FreeProfile();
  char value[64];
  const int loaded = LoadProfileFile();
  GetProfileString("a", "k", value, sizeof(value));
  GetProfileInt(nullptr, "k", 0);
  if (WriteProfileString("fuzz", "key", "value") != loaded) __builtin_trap();
  if (loaded != 0) {
    if (FileText() != input) __builtin_trap();  // a partly read file is never rewritten
    return 0;
  }
  const std::string saved = FileText();
  FreeProfile();
  if (GetProfileString("fuzz", "key", value, sizeof(value)) != 0 || std::strcmp(value, "value") != 0) __builtin_trap();
  WriteProfileString("fuzz", "key", "value");
  if (FileText() != saved) __builtin_trap();  // nothing changed, nothing written
  return 0;
}
