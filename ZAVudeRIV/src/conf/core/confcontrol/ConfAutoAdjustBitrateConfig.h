#pragma once
// The counts the media manager's bitrate check runs on, as the video kit's configuration holds
// them; the defaults are those the conference was tuned with.
#include <cstdint>

struct ConfAutoAdjustBitrateConfig {
  int64_t downStaticCount = 8;
  int64_t downDropStaticCount = 2;
  int64_t downContinousNoDropStaticsCount = 30;
  int64_t upStaticCount = 8;
  int64_t upDropStaticCount = 2;
  int64_t upContinousNoDropStaticsCount = 16;
  int64_t stepBitrate = 8;
};
