/*
 * Sets the static info dictionary twice and checks that only text entries come back as strings.
 */
#include <gtest/gtest.h>

#include "oskit/foundation/MainBundle.h"

TEST(MainBundleTest, TextEntriesAreReadAndAnythingElseIsAbsent)
{
    Json::Value info;
    info["CFBundleIdentifier"] = "com.example.app";
    info["CFBundleVersion"] = 12;
    oskit::MainBundle::setInfoDictionary(info);
    EXPECT_EQ(oskit::MainBundle::stringForInfoDictionaryKey("CFBundleIdentifier"), "com.example.app");
    EXPECT_EQ(oskit::MainBundle::stringForInfoDictionaryKey("CFBundleVersion"), std::nullopt);
    EXPECT_EQ(oskit::MainBundle::stringForInfoDictionaryKey("CFBundleShortVersionString"), std::nullopt);
    // Asking for a missing entry adds none.
    EXPECT_EQ(oskit::MainBundle::infoDictionary().size(), 2u);

    // A value that is no object leaves an object in its place, without the earlier identifier.
    oskit::MainBundle::setInfoDictionary(Json::Value("not a dictionary"));
    EXPECT_TRUE(oskit::MainBundle::infoDictionary().isObject());
    EXPECT_EQ(oskit::MainBundle::stringForInfoDictionaryKey("CFBundleIdentifier"), std::nullopt);
}
