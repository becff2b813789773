// libFuzzer entry for the document conversion exchange: any gateway message, fed to a converter
// in the middle of an upload, and read as each message of the exchange.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvert.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertBaseAck.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertDocData.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertDocInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/IDSServerConvertSink.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/fuzz/PduFuzzSupport.h"

namespace {

// Takes the place of the converter's owner with fixed ids, answers each request with 0 and drops
// progress, so nothing handed to it is sent on.
struct QuietSink : IDSServerConvertSink {
  uint16_t GetMyUid() const override { return 5; }
  uint16_t GetGatewayUid() const override { return 9; }
  int SendGWReq(uint32_t, CTBGWReqPdu&) override { return 0; }
  int DelGWReq(uint32_t) override { return 0; }
  int SendToGateway(uint16_t, CTBPduBase&) override { return 0; }
  void OnServerConvertProgress(uint32_t, int32_t, int32_t, int32_t) override {}
};

// Starts no timer, so a run depends on the input alone and not on elapsed time.
struct NoWatchdog : IDSConvertWatchdog {
  void Start(CDSServerConvert&) override {}
  void Stop() override {}
};

// The file is made on the first call only; later inputs get the same path.
const std::string& UploadFile() {
  static const std::string path = [] {
    const auto file = std::filesystem::temp_directory_path() / "convert-fuzz.doc";
    // Writes 3 * 12288 + 7 = 36871 bytes, so the size is not a multiple of 12288. The unnamed
    // stream closes at the end of this statement, before the path is handed out.
    std::ofstream(file, std::ios::binary) << std::string(3 * 12288 + 7, 'f');
    return file.string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static initializer runs once per process, so the log is quieted on the first input only.
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  FuzzPdu<CDSServerConvertBaseAck>(data, size);
  ReadPdu<CDSServerConvertDocInfo>(data, size);
  ReadPdu<CDSServerConvertDocData>(data, size);

  // Declared before the converter, which holds its address, and so destroyed after it.
  QuietSink sink;
  CDSServerConvert convert(&sink, std::make_unique<NoWatchdog>());
  // Has to come before the message is delivered, since it starts the upload the message is meant
  // to hit.
  convert.ShareDoc(UploadFile().c_str(), "fuzz", 77);
  std::vector<unsigned char> bytes(data, data + size);
  CTBMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  convert.OnGWServerMsg(archive);
  return 0;
}
