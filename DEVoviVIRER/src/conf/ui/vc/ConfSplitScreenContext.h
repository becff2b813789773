#pragma once
// What the conference screen has on show, as a bit set, and the screen type it makes: which of
// the idle view, the video area and the whiteboard area show, and how they share the screen.
#include <cstdint>

class ConfSplitScreenContext {
 public:
  static constexpr uint64_t kLocalVideo = 1;
  static constexpr uint64_t kRemoteVideo = 2;
  static constexpr uint64_t kWhiteBoard = 4;
  static constexpr uint64_t kDocument = 8;
  static constexpr uint64_t kApplicationShare = 16;
  static constexpr uint64_t kVideoScaner = 32;
  static constexpr uint64_t kShowLocalVideo = 512;
  // Shared content: at most one of these is on show.
  static constexpr uint64_t kConferenceDataMask = 0x3c;
  // Local, remote and shown local video travel together.
  static constexpr uint64_t kVideos = kLocalVideo | kRemoteVideo | kShowLocalVideo;

  uint64_t conferenceData() const { return conferenceData_; }
  void modifyConferenceDataWithAdd_WithRemove(uint64_t aAdd, uint64_t aRemove);
  // The given shared content replaces any other.
  void modifyConferenceDataWithAdd(uint64_t aAdd);

  bool hasLocalVideoData() const { return (conferenceData_ & kLocalVideo) != 0; }
  bool hasRemoteVideoData() const { return (conferenceData_ & kRemoteVideo) != 0; }
  bool hasScanerVideoData() const { return (conferenceData_ & kVideoScaner) != 0; }
  bool hasShowLocalVideo() const { return (conferenceData_ & kShowLocalVideo) != 0; }
  bool hasConferenceData() const { return (conferenceData_ & kConferenceDataMask) != 0; }
  bool hasLocalAndNoRemoteVideoData() const { return hasLocalVideoData() && !hasRemoteVideoData(); }
  bool hasRemoteAndNoLocalVideoData() const { return hasRemoteVideoData() && !hasLocalVideoData(); }
  bool hasRemoteAndLocalVideoData() const { return hasRemoteVideoData() && hasLocalVideoData(); }
  bool hasLocalOrRemoteVideoData() const { return hasRemoteVideoData() || hasLocalVideoData(); }
  bool hasNoVideoData() const { return !hasLocalOrRemoteVideoData(); }

  // The screen type; the first-show flag picks the types of the first layout after joining.
  int showsplit(bool aFirstShow = false) const;

 private:
  uint64_t conferenceData_ = 0;
};
