// Bitrate adaptation: the level the received videos are watched at, from the number of panes the
// application shows and from the loss of the last seconds, and the bitrate asked of the own
// encoder when its video loses data.

#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"

namespace {

// A level the gateway transcodes to: the per-video bitrate and picture size.
struct BitrateLevel {
  // Levels are looked up by this value and not by their position in the table, as the numbers have
  // gaps.
  int32_t level;
  uint32_t kbps, width, height;
};
// Level 3 is no level: it answers that none applies. Level 4 is never chosen.
constexpr BitrateLevel kLevels[] = {
    {0, 32, 320, 240}, {1, 64, 320, 240}, {2, 128, 320, 240}, {5, 256, 640, 480}, {6, 512, 640, 480}};
constexpr int32_t kNoNewLevel = 3;

constexpr int32_t kBytesReceived = 7, kDropsReceived = 8, kBytesSent = 9, kDropsSent = 10;
// Both the ceiling of the own bitrate and the value it returns to on a reset.
constexpr uint32_t kMaxOwnUpKbps = 512;
// A longer summary is cut at this length, possibly in the middle of an entry.
constexpr size_t kSummaryChars = 511;
// With four panes the received videos are only watched: loss raises the alert, nothing else.
constexpr uint32_t kWatchOnlySplit = 4;

bool IsLargeSplit(uint32_t aSplit) { return aSplit == 1 || aSplit == 2; }

void ClearCounters(CMobileAudioVideoMgr::TrafficCounters& aCounters) { aCounters = {}; }

// Starts the next window, keeping the quiet count.
void StartWindow(CMobileAudioVideoMgr::TrafficCounters& aCounters) {
  // The quiet count stays because a quiet run may be longer than a window: with a window of 10 and
  // 20 quiet seconds asked, clearing it here would keep the level from ever rising.
  aCounters.periods = 0;
  aCounters.lossPeriods = 0;
  aCounters.byteTotal = 0;
  aCounters.dropTotal = 0;
}

}  // namespace

uint32_t CMobileAudioVideoMgr::ReadTrafficStatistic(int32_t aOption) {
  uint32_t value = 0;
  // A failed reading counts as 0. For received bytes that skips the second; for drops it looks
  // like a second without loss.
  return sdemp_get_option(m_handle, aOption, &value, nullptr) == 0 ? value : 0;
}

void CMobileAudioVideoMgr::ApplyLevel(int32_t aLevel) {
  for (const BitrateLevel& level : kLevels) {
    if (level.level != aLevel) continue;
    m_videoKbps = level.kbps;
    m_videoWidth = level.width;
    m_videoHeight = level.height;
  }
}

// Shows m_videoKbps for each video, so the new level must be applied before this is called. At 256
// kbit/s a user "u1" with channels 1 and 2 gives "u1:256kb,u1-2:256kb,". Users no longer in the
// roster are left out.
std::string CMobileAudioVideoMgr::SummaryText(const VideoKey* aShownAtZero) const {
  std::string text;
  for (const VideoSubscription& subscription : m_subscriptions) {
    const CTBUserEx* user = FindUser(subscription.uid);
    if (!user) continue;
    const bool atZero = aShownAtZero && *aShownAtZero == VideoKey{subscription.uid, subscription.channel};
    text += user->szRegUsername;
    if (subscription.channel >= 2) text += "-" + std::to_string(subscription.channel);
    text += ":" + std::to_string(atZero ? 0 : m_videoKbps) + "kb,";
  }
  if (text.size() > kSummaryChars) text.resize(kSummaryChars);
  return text;
}

void CMobileAudioVideoMgr::RaiseCheckDownBitrate(uint32_t aKbps, const std::string& aSummary, bool aEvenEmpty) {
  // A change of split mode is reported even with no video subscribed; the other callers stay
  // silent then. The text's pointer is good only during the call.
  if (m_handler && (aEvenEmpty || !aSummary.empty()))
    m_handler->TbConfMobileMediaEv_OnCheckDownBitrate(aKbps, aSummary.c_str(), m_splitMode);
}

void CMobileAudioVideoMgr::RaiseCheckUpBitrate(uint32_t aKbps, uint32_t aWidth, uint32_t aHeight) {
  if (m_handler) m_handler->TbConfMobileMediaEv_OnCheckUpBitrate(aKbps, aWidth, aHeight);
}

// Split mode 0 pauses the downward adaptation until the application sets its panes again, and any
// other mode then counts as a change. The per-video bitrate and size keep their last values until
// a level is applied.
void CMobileAudioVideoMgr::ResetAdaptation() {
  ClearCounters(m_down);
  ClearCounters(m_up);
  m_level = -1;
  m_subscribedVideoCount = 0;
  m_ownUpKbps = kMaxOwnUpKbps;
  m_ownVideoSending = false;
  m_splitMode = 0;
  m_subscriptionsChanged = false;
}

// The split mode.

void CMobileAudioVideoMgr::SetVideoSplitMode(uint32_t aSplit) {
  if (!_adjustBitrateWhenChangeSplitVideos(aSplit)) return;
  TB_LOG_INFO("CMobileAudioVideoMgr::SetVideoSplitMode(),video split count change");
  // The readings so far were taken under the old level and would distort the first window of the
  // new one.
  ClearCounters(m_down);
}

bool CMobileAudioVideoMgr::_adjustBitrateWhenChangeSplitVideos(uint32_t aSplit) {
  if (aSplit == m_splitMode) return false;
  // One or two panes start at level 6 (512 kbit/s, 640x480), three at level 2 (128 kbit/s),
  // anything else at level 1 (64 kbit/s), the last two at 320x240.
  m_level = IsLargeSplit(aSplit) ? 6 : (aSplit == 3 ? 2 : 1);
  ApplyLevel(m_level);
  TB_LOG_INFO("CMobileAudioVideoMgr::_adjustBitrateWhenChangeSplitVideos(), videosplit change,bitrate level ="
              << m_level << "," << aSplit << "," << m_splitMode << "," << m_subscriptions.size());
  // Set after the log line, which shows the old mode, and before the next two calls, which read
  // the new one.
  m_splitMode = aSplit;
  ResubscribeForSplit();
  RaiseCheckDownBitrate(m_videoKbps, SummaryText(), true);
  return true;
}

void CMobileAudioVideoMgr::ResubscribeForSplit() {
  // Loops over a copy, because the calls below change subscriptions and could invalidate iterators
  // into m_subscriptions.
  const std::vector<VideoSubscription> subscriptions = m_subscriptions;
  for (const VideoSubscription& one : subscriptions) {
    if (!IsLargeSplit(m_splitMode)) {
      // A video already transcoded at this level is left alone, which spares it an interruption.
      if (one.sourceType != kTranscoded || one.level != m_level)
        MobileSubsUserVideoBitrate(one.uid, one.channel, one.devType, m_level);
      continue;
    }
    // The old source and level are passed because they say which resource to leave. The offered
    // entry, if there is one, is put back to the main stream before the new subscription.
    _UnsubscribeVideo(one.uid, one.channel, one.sourceType, one.level);
    if (OfferedVideo* video = FindOfferedVideo(one.uid, one.channel)) {
      video->source = kMainStream;
      video->level = -1;
    }
    _SubscribeVideo(one.uid, one.channel, kMainStream, one.devType, -1);
  }
}

// Uses transcoding even with one or two panes. Those start on the main stream, and the first
// change of level moves them to the gateway's transcoded video.
void CMobileAudioVideoMgr::ResubscribeAtLevel(int32_t aLevel) {
  const std::vector<VideoSubscription> subscriptions = m_subscriptions;
  for (const VideoSubscription& one : subscriptions) MobileSubsUserVideoBitrate(one.uid, one.channel, one.devType, aLevel);
}

// True means this second is not to be judged: there is nothing to measure, or the videos were just
// moved and the counters start afresh.
bool CMobileAudioVideoMgr::_subScribeVideoChange() {
  if (m_splitMode == 0 || m_subscriptions.empty()) {
    if (m_subscriptions.empty()) m_subscribedVideoCount = 0;
    ClearCounters(m_down);
    return true;
  }
  const auto count = static_cast<uint32_t>(m_subscriptions.size());
  // The flag covers changes the count cannot show, such as one video replaced by another.
  if (count == m_subscribedVideoCount && !m_subscriptionsChanged) return false;
  m_subscriptionsChanged = false;
  TB_LOG_INFO("CMobileAudioVideoMgr::_subScribeVideoChange(), level=" << m_level << ",count " << m_subscribedVideoCount
              << "->" << count);
  m_subscribedVideoCount = count;
  ResubscribeForSplit();
  RaiseCheckDownBitrate(m_videoKbps, SummaryText(), false);
  ClearCounters(m_down);
  return true;
}

// The checks of every second.

int CMobileAudioVideoMgr::CheckBitrate(uint32_t aUpWindow, uint32_t aUpLoss, uint32_t aUpQuiet, uint32_t aDownWindow,
                                       uint32_t aDownLoss, uint32_t aDownQuiet, uint32_t aUpStep) {
  if (!m_autoAdjustBitrate) {
    // With adaptation off, newly subscribed videos are still brought to the source and level of
    // the split mode.
    _subScribeVideoChange();
    return -1;
  }
  _checkDownBitrate(aDownWindow, aDownLoss, aDownQuiet);
  _checkUpBitrate(aUpWindow, aUpLoss, aUpQuiet, aUpStep);
  return 0;
}

void CMobileAudioVideoMgr::_checkDownBitrate(uint32_t aWindow, uint32_t aLoss, uint32_t aQuiet) {
  // Read before any early return, since each reading covers the time since the last one; a skipped
  // reading would add its traffic to a later second.
  const uint32_t bytes = ReadTrafficStatistic(kBytesReceived), drops = ReadTrafficStatistic(kDropsReceived);
  // A second in which nothing arrived counts neither as quiet nor as part of the window.
  if (bytes == 0) return;
  if (m_splitMode == 0) return ClearCounters(m_down);
  if (_subScribeVideoChange()) return;
  m_down.byteTotal += bytes;
  m_down.dropTotal += drops;
  const auto videos = static_cast<uint32_t>(m_subscriptions.size());
  // Judged on the reading after the window filled. That reading's own drops are counted further
  // down, in the new window.
  if (m_down.periods == aWindow) {
    if (m_down.lossPeriods >= aLoss) {
      // Widened to 64 bits before the multiplication, which could overflow 32 bits. A total of
      // 1,000,000 bytes over a window of 10 gives 800 kbit/s.
      const auto kbps = static_cast<uint32_t>(aWindow ? uint64_t(m_down.byteTotal) * 8 / aWindow / 1000 : 0);
      TB_LOG_INFO("====CMobileAudioVideoMgr,TbConfMobileMediaEv_OnDownStreamAlert" << kbps);
      if (m_handler) m_handler->TbConfMobileMediaEv_OnDownStreamAlert(kbps, m_splitMode);
      if (m_splitMode != kWatchOnlySplit) {
        // Also applies the level's bitrate and size, so the summary below already shows the new
        // figure.
        const int32_t level = _GetLowerBitrateLevel(kbps, videos);
        TB_LOG_INFO("CMobileAudioVideoMgr::_checkDownBitrate(), lower level " << m_level << "->" << level << ",kbps="
                    << kbps << ",videos=" << videos << ",split=" << m_splitMode);
        if (level != m_level) {
          m_level = level;
          // Taken before the resubscription, while the list is still as it was.
          const std::string summary = SummaryText();
          ResubscribeAtLevel(level);
          ClearCounters(m_down);
          // Reports the measured total of all videos, whereas a rise reports the bitrate of one
          // video.
          return RaiseCheckDownBitrate(kbps, summary, false);
        }
      }
    }
    StartWindow(m_down);
  }
  // One second with loss ends the quiet run, so a rise needs an unbroken run without drops.
  if (drops) {
    ++m_down.lossPeriods;
    m_down.quietPeriods = 0;
    ++m_down.periods;
    return;
  }
  // Quiet seconds are not counted with four panes, so the level does not rise there either.
  if (m_splitMode == kWatchOnlySplit) {
    ++m_down.periods;
    return;
  }
  // The rise comes on the quiet second after aQuiet of them: with 20, on the 21st.
  if (m_down.quietPeriods != aQuiet) {
    ++m_down.quietPeriods;
    ++m_down.periods;
    return;
  }
  const int32_t level = _GetHigherBitrateLevel();
  TB_LOG_INFO("CMobileAudioVideoMgr::_checkDownBitrate(), higher level " << m_level << "->" << level << ",kbps="
              << m_videoKbps << ",videos=" << videos << ",split=" << m_splitMode);
  // "No new level" keeps the videos where they are, like the same level does.
  if (level == m_level || level == kNoNewLevel) {
    // Starts the run again at 1, so the next try waits for nearly a whole run instead of coming
    // every second.
    m_down.quietPeriods = 1;
    ++m_down.periods;
    return;
  }
  m_level = level;
  const std::string summary = SummaryText();
  ResubscribeAtLevel(level);
  ClearCounters(m_down);
  RaiseCheckDownBitrate(m_videoKbps, summary, false);
}

// Picks the highest level that fits each video's share of the measured rate: 800 kbit/s over two
// videos is 400 each, which gives level 5 with one or two panes and level 2 with three. No videos
// count as a share of 0.
int32_t CMobileAudioVideoMgr::_GetLowerBitrateLevel(uint32_t aKbps, uint32_t aVideos) {
  const uint32_t perVideo = aVideos ? aKbps / aVideos : 0;
  int32_t level = 1;
  if (IsLargeSplit(m_splitMode))
    level = perVideo >= 512 ? 6 : perVideo >= 256 ? 5 : perVideo >= 128 ? 2 : perVideo >= 64 ? 1 : 0;
  else if (m_splitMode == 3)
    level = perVideo >= 128 ? 2 : 1;
  ApplyLevel(level);
  return level;
}

// Climbs one step at a time with one or two panes, 1 to 2 to 5 to 6. Three panes stop at level 2.
int32_t CMobileAudioVideoMgr::_GetHigherBitrateLevel() {
  int32_t level = 0;
  if (IsLargeSplit(m_splitMode)) {
    switch (m_level) {
      case 1: level = 2; break;
      case 2: level = 5; break;
      case 5:
      case 6: level = 6; break;
      default: level = kNoNewLevel; break;
    }
  } else if (m_splitMode == 3) {
    level = m_level == 1 || m_level == 2 ? 2 : kNoNewLevel;
  }
  // kNoNewLevel is not in the table, so bitrate and size stay as they are in that case.
  ApplyLevel(level);
  return level;
}

// Follows the same windows and quiet runs as the downward check, but moves a bitrate instead of a
// level and only tells the handler, which is asked for the new rate and picture size.
void CMobileAudioVideoMgr::_checkUpBitrate(uint32_t aWindow, uint32_t aLoss, uint32_t aQuiet, uint32_t aStep) {
  const uint32_t bytes = ReadTrafficStatistic(kBytesSent), drops = ReadTrafficStatistic(kDropsSent);
  if (!m_ownVideoSending) return ClearCounters(m_up);
  m_up.byteTotal += bytes;
  m_up.dropTotal += drops;
  if (m_up.periods == aWindow) {
    if (m_up.lossPeriods >= aLoss) {
      const uint64_t measured = aWindow ? uint64_t(m_up.byteTotal) * 8 / aWindow : 0;
      // Signed, so that taking 16 from a small rate goes below zero instead of wrapping. 375,000
      // bytes over a window of 10 are 300 kbit/s; less 16 is 284, rounded down to 272.
      const int64_t kbps = measured >= 513000 ? 512 : static_cast<int64_t>(measured / 1000);
      // Below what was measured, in steps of 16 kbit/s.
      const int64_t wanted = (kbps - 16) & ~int64_t(0xF);
      const uint32_t old = m_ownUpKbps;
      // Less than 64 kbit/s is reported as 0, and the quiet steps below climb from there again.
      m_ownUpKbps = wanted < 64 ? 0 : static_cast<uint32_t>(wanted);
      const bool large = wanted >= 256;
      TB_LOG_INFO("CMobileAudioVideoMgr::_checkUpBitrate(), lower " << old << "->" << m_ownUpKbps);
      // An unchanged rate raises no event, and the next window simply begins.
      if (m_ownUpKbps != old) {
        RaiseCheckUpBitrate(m_ownUpKbps, large ? 640 : 320, large ? 480 : 240);
        return ClearCounters(m_up);
      }
    }
    StartWindow(m_up);
  }
  if (drops) {
    ++m_up.lossPeriods;
    m_up.quietPeriods = 0;
    ++m_up.periods;
    return;
  }
  if (m_up.quietPeriods != aQuiet) {
    ++m_up.quietPeriods;
    ++m_up.periods;
    return;
  }
  const uint32_t old = m_ownUpKbps;
  // Rises by aStep up to the ceiling: 272 with a step of 64 gives 336, and 480 gives 512.
  m_ownUpKbps = std::min(old + aStep, kMaxOwnUpKbps);
  TB_LOG_INFO("CMobileAudioVideoMgr::_checkUpBitrate(), higher " << old << "->" << m_ownUpKbps);
  // Cleared before the return as well, so at the ceiling the next attempt waits for another full
  // quiet run.
  m_up.quietPeriods = 0;
  if (m_ownUpKbps == old) return;
  // The same border as on the way down: from 256 kbit/s the picture is 640x480.
  const bool large = m_ownUpKbps > 255;
  RaiseCheckUpBitrate(m_ownUpKbps, large ? 640 : 320, large ? 480 : 240);
  ClearCounters(m_up);
}
