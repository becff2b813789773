# The app's call tests run a second app in a process of its own, both in a call with real-time
# video, each on a virtual clock it moves while it waits for the other: they run alone, so that
# neither is starved by another test's media.
set_tests_properties(
  CallEndToEndTest.AliceCallsBobFromTheChatHeAnswersTalksTenSecondsAndHangsUpBothKeepTheRecord
  CallEndToEndTest.BobDeclinesAliceCallAndThenIsBusyCallingCarol
  PROPERTIES RUN_SERIAL TRUE)
