// libFuzzer entry for the multipart/form-data reader: the first line of the input is the
// Content-Type, the rest the body; a found part must lie inside the body.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/network/RtHttpUploadFileInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietPlatformLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  CRtString input(reinterpret_cast<const char*>(aData), aSize);
  size_t lineEnd = input.find('\n');
  if (lineEnd == CRtString::npos) return 0;
  CRtString body = input.substr(lineEnd + 1);
  CRtString fileName;
  CRtString content;
  if (CRtHttpUploadFileInfo::Find(input.substr(0, lineEnd), body, "upload", fileName, content) == RT_OK &&
      (content.size() > body.size() || body.find(content) == CRtString::npos))
    __builtin_trap();
  return 0;
}
