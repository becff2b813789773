/*
 * Keeps the bit set and turns it into the screen type number that ConfScreenLayouts maps to a
 * layout.
 */
#include "DEVoviVIRER/src/conf/ui/vc/ConfSplitScreenContext.h"

void ConfSplitScreenContext::modifyConferenceDataWithAdd_WithRemove(uint64_t aAdd, uint64_t aRemove) {
  // Removal comes first, so a bit given in both arguments ends up set.
  conferenceData_ = aAdd | (conferenceData_ & ~aRemove);
}

void ConfSplitScreenContext::modifyConferenceDataWithAdd(uint64_t aAdd) {
  // With local video and a document (9), adding the whiteboard (4) removes 0x38 and gives 5; the
  // video bits stay.
  modifyConferenceDataWithAdd_WithRemove(aAdd, ~aAdd & kConferenceDataMask);
}

// The first-show flag matters only when there is local video that is not shown; the shown bit
// counts only together with local video.
int ConfSplitScreenContext::showsplit(bool aFirstShow) const {
  const bool local = hasLocalVideoData();
  const bool remote = hasRemoteVideoData();
  const bool shown = hasShowLocalVideo();
  if (!hasConferenceData()) {
    if (local && remote) return shown ? 4 : (aFirstShow ? 20 : 11);
    if (local) return shown ? 5 : (aFirstShow ? 19 : 16);
    return remote ? 6 : 2;
  }
  const bool scaner = hasScanerVideoData();
  if (local && remote) {
    if (shown) return 1;
    if (scaner) return aFirstShow ? 43 : 44;
    return aFirstShow ? 18 : 10;
  }
  if (remote) return scaner ? 37 : 8;
  if (local) {
    if (shown) return scaner ? 38 : 7;
    if (scaner) return aFirstShow ? 39 : 40;
    return aFirstShow ? 17 : 9;
  }
  return scaner ? 41 : 3;
}
