/*
 * Checks that a value stored through the board defaults lands under its unchanged key in the
 * standard store, and that removal leaves no value.
 */
#include <gtest/gtest.h>

#include "oskit/board/BoardUserDefaults.h"
#include "oskit/foundation/UserDefaults.h"

using namespace oskit::board;

TEST(BoardUserDefaultsTest, FilesValuesUnderTheNameInTheAppsStore) {
  auto store = oskit::UserDefaults::inMemory();
  oskit::UserDefaults::setStandard(store);
  Json::Value flags(Json::objectValue);
  flags["g1"] = 1;
  BoardUserDefaults::setObject_forKey(flags, "im_local_groupMsgHideFlag");
  EXPECT_EQ(store->objectForKey("im_local_groupMsgHideFlag"), flags);
  EXPECT_EQ(BoardUserDefaults::objectForKey("im_local_groupMsgHideFlag"), flags);
  BoardUserDefaults::removeObjectForKey("im_local_groupMsgHideFlag");
  EXPECT_FALSE(BoardUserDefaults::objectForKey("im_local_groupMsgHideFlag").has_value());
  // The standard store is shared by the process, so the test's own is taken out again.
  oskit::UserDefaults::setStandard(nullptr);
}
