/*
 * Checks how the server port treats an upload limit: first the unit conversion alone, then the
 * options set on a port that has no transport yet. A sink with empty callbacks is enough, because
 * no connection is opened.
 */
#include "platform/smpn/ServerPort.h"

#include <gtest/gtest.h>

#include "platform/network/RtLog.h"

namespace {
// Kilobits per second become bytes per second in 64-bit arithmetic: the largest limits no longer
// wrap to nothing.
TEST(ServerPortTest, UploadLimitIsConvertedWithoutWrapping) {
  // A kilobit per second counts as 128 bytes (1024 / 8), so 100 gives 12800. 4194304 * 1024 is
  // exactly 2^32, which 32 bits would keep as 0. A result too large for uint32_t stays at
  // 0xFFFFFFFF.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {100, 12800}, {0, 0}, {4194303, 536870784}, {4194304, 536870912}, {0xFFFFFFFF, 0xFFFFFFFF}};
  for (const auto& [kilobits, bytes] : cases) EXPECT_EQ(bytes, CServerPort::UploadLimitBytes(kilobits)) << kilobits;
}

class NoSink : public IServerPortSink {
  void OnServerData(CSmpnPduBase*) override {}
  void OnServerDisconnect(int, bool) override {}
  void OnServerSend(bool) override {}
  void OnServerConnected(bool) override {}
};

TEST(ServerPortTest, OptionsBeforeTheDataTransport) {
  NoSink sink;
  CServerPort port(&sink);
  uint32_t value = 100;
  EXPECT_EQ(RT_OK, port.SetOption(CServerPort::OPTION_UPLOAD_LIMIT, &value));
  EXPECT_EQ(12800u, port.GetPendingUploadLimit());
  const uint64_t before = RtGetAssertFailedCount();
  // A limit of 0 is accepted with RT_OK, yet it raises the failed-assertion count by one, so the
  // count is read just before.
  value = 0;
  EXPECT_EQ(RT_OK, port.SetOption(CServerPort::OPTION_UPLOAD_LIMIT, &value));
  EXPECT_EQ(before + 1, RtGetAssertFailedCount());  // "upload_speed_limit"
  EXPECT_EQ(RT_ERROR_NOT_IMPLEMENTED, port.SetOption(5, &value));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, port.SetOption(CServerPort::OPTION_UPLOAD_LIMIT, nullptr));
}
}  // namespace
