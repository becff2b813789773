# The meeting job runs three app processes with real-time audio and video: it takes as many of
# ctest's slots as it may, so that on a small machine it runs alone instead of starving another's media.
# The road to a new meeting holds one with the conference screen's media in the same way; the lock
# keeps the two from running side by side where the machine has slots for both.
set_tests_properties(
  MeetingEndToEndTest.ThreeAccountsMeetHearAndSeeEachOtherTakeTheFloorLeaveAndTheHostEndsIt
  MeetingCreationRoadTest.TheHostCreatesAMeetingFromTheAppsPageAndInvitesByTickingThePicker
  PROPERTIES PROCESSORS 4 RESOURCE_LOCK conference_media)
