# The app's call tests run a second app in a process of its own, both in a call with real-time
# video: each takes as many of ctest's slots as it may, so that on a small machine it runs alone
# instead of starving another's media.
set_tests_properties(
  CallEndToEndTest.AliceCallsBobFromTheChatHeAnswersTalksTenSecondsAndHangsUpBothKeepTheRecord
  CallEndToEndTest.BobDeclinesAliceCallAndThenIsBusyCallingCarol
  PROPERTIES PROCESSORS 4)
