# The meetings of the voice and video end-to-end tests run three participant processes each, with
# real-time audio and video: each takes as many of ctest's slots as it may, so that on a small
# machine it runs alone instead of starving another's media.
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
  PROPERTIES PROCESSORS 4)
