#pragma once
// What the video area tells its conference screen; every member is optional.
#include <cstdint>

class KVideoManagerDelegate {
 public:
  virtual ~KVideoManagerDelegate() = default;
  // True: the own camera went off.
  virtual void KVideoManager_LocalVideoMute(bool aMute) {}
  // The video kit's tip kinds: 1 network unstable, 2 dismiss that tip, 4 own video refused by the host.
  virtual void KVideoManager_ShowTip(uint64_t aKind) {}
  virtual void KVideoManager_MaxScreen(bool aFullScreen) {}
  // True when video panes appeared, false when the last went away.
  virtual void KVideoManager_SplitView(bool aShown) {}
  virtual void KVideoManager_videoCount(int64_t aOpenRemoteVideos) {}
};
