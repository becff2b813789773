# The meeting job runs three app processes with real-time audio and video: it takes as many of
# ctest's slots as it may, so that on a small machine it runs alone instead of starving another's media.
set_tests_properties(
  MeetingEndToEndTest.ThreeAccountsMeetHearAndSeeEachOtherTakeTheFloorLeaveAndTheHostEndsIt
  PROPERTIES PROCESSORS 4)
