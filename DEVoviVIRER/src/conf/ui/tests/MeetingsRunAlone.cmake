# The video area's meeting runs participant processes with real-time video: it takes as many of
# ctest's slots as it may, so that on a small machine it runs alone instead of starving another's media.
set_tests_properties(KVideoAreaEndToEndTest.TheAreaShowsThePickedVideoDecodedInItsPane PROPERTIES PROCESSORS 4)
