# The meetings of the voice, video and SDK end-to-end tests run up to three participant processes
# each, with real-time audio and video: each takes as many of ctest's slots as it may, so that on a
# small machine it runs alone instead of starving another's media.
set_tests_properties(
  ConfVoiceEndToEndTest.TheListenerHearsTheSpeakersSpeech
  ConfVoiceEndToEndTest.TheListenerHearsTheSpeechThroughALossyRelay
  ConfVoiceEndToEndTest.EchoControlReducesWhatTheSpeakerHearsOfHimself
  ConfVoiceEndToEndTest.APhoneCallSilencesTheListenerUntilOneAndAHalfSecondsAfterIt
  ConfVoiceEndToEndTest.MutingStopsTheListenersPlayoutUntilTheSpeakerIsHeardAgain
  ConfVideoEndToEndTest.TheWatcherDrawsBothSendersVideosInOrder
  ConfVideoEndToEndTest.TheWatcherDrawsBothVideosThroughALossyRelay
  ConfVideoEndToEndTest.TheWatcherSeesTheSendersCameraAndHowHerPhoneIsHeld
  ConfVideoEndToEndTest.TheHostsPollingMovesWhichVideoTheWatcherSees
  ConfSdkEndToEndTest.ThreeClientsMeetAndTheHostGivesAndTakesTheFloor
  ConfSdkEndToEndTest.TheSitesRefusalsAndAnUnreachableSiteComeBackAsCodesWithTheirTexts
  ConfSdkEndToEndTest.AClientCutOffByTheRelayRejoinsAndReturns
  PROPERTIES PROCESSORS 4)
