/*
 * Drives a bandwidth control through made-up millisecond times, so no real waiting is involved.
 * Each test sets a limit, moves time with TickAt, asks GetSendableBytes for a grant and reports
 * use through AddSentBytes. A second is split into 100 ms slots, and a grant is bounded by the
 * request, the slot's share and what the second has left.
 */
#include "platform/network/BandWidthCtrl.h"

#include <gtest/gtest.h>

#include "LogTestSupport.h"

TEST(BandWidthCtrl, LimitIsClampedAndTakesEffectAtTheNextSecond) {
  LogSandbox box;
  CBandWidthCtrl control;
  control.SetUploadSpeedLimit(0);
  EXPECT_EQ(1024u, control.GetUploadSpeedLimit());
  control.SetUploadSpeedLimit(200000000);
  EXPECT_EQ(134217728u, control.GetUploadSpeedLimit());

  control.SetUploadSpeedLimit(10240);
  EXPECT_EQ(1048576u, control.GetSendableBytes(5000000));  // the old limit until a second starts
  control.TickAt(5000);
  // 10240 bytes a second over ten slots gives 1024 for each slot.
  EXPECT_EQ(1024u, control.GetSendableBytes(5000));
  control.AddSentBytes(1024);
  EXPECT_EQ(0u, control.GetSendableBytes(5000));
  control.TickAt(5099);  // same slot
  EXPECT_EQ(0u, control.GetSendableBytes(5000));
  control.TickAt(5100);
  EXPECT_EQ(1024u, control.GetSendableBytes(5000));

  control.SetUploadSpeedLimit(20480);  // in the middle of a second: no change yet
  control.TickAt(5200);
  EXPECT_EQ(1024u, control.GetSendableBytes(5000));
  control.TickAt(6000);
  EXPECT_EQ(2048u, control.GetSendableBytes(5000));
}

TEST(BandWidthCtrl, SecondQuotaCountsEverySlotAndOverReportsBlockInsteadOfWrapping) {
  LogSandbox box;
  CBandWidthCtrl control;
  control.SetUploadSpeedLimit(10240);
  control.TickAt(1000);
  uint32_t sentInSecond = 0;
  for (uint32_t slot = 0; slot < 10; ++slot) {
    control.TickAt(1000 + slot * 100);
    uint32_t allowed = control.GetSendableBytes(100000);
    EXPECT_EQ(1024u, allowed) << slot;
    control.AddSentBytes(allowed);
    sentInSecond += allowed;
  }
  EXPECT_EQ(10240u, sentInSecond);

  control.TickAt(2000);
  control.AddSentBytes(50000);  // more than was granted
  control.TickAt(2100);          // a fresh slot, but the second is spent
  // 50000 sent against a quota of 10240 must leave 0; an unsigned subtraction would wrap to a huge
  // grant.
  EXPECT_EQ(0u, control.GetSendableBytes(100));
}
