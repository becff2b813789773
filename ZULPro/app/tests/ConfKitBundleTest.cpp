// The conference kit's bundle as the build lays it out in the app's bundle folder: each picture
// drawn at twice its size and found by the kit under its name, and the kit's texts in English.
#include <gtest/gtest.h>

#include <filesystem>

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "ZULPro/app/resources/confkit/ConfKitResources.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIImage.h"

namespace conf_kit_bundle_test {

// Grounds and bars are see-through, so any pixel that is not fully clear counts.
bool paintsSomething(const oskit::ui::UIImage& aPicture)
{
    for (int y = 0; y < aPicture.pixelHeight(); ++y)
        for (int x = 0; x < aPicture.pixelWidth(); ++x)
            if (aPicture.colorAtPixel(x, y).alpha() > 0) return true;
    return false;
}

class ConfKitBundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::AppFolders::setResourcesFolder(ZUL_BUNDLE);
        oskit::Localization::setLanguage("en");
        oskit::Localization::reload();
    }
    void TearDown() override
    {
        oskit::AppFolders::setResourcesFolder({});
        oskit::Localization::setLanguage("");
        oskit::Localization::reload();
    }
};

TEST_F(ConfKitBundleTest, EveryPictureIsDrawnAtTwiceItsSizeWhereTheKitLooksForIt)
{
    for (const auto& [name, picture] : ConfKitResources::pictures()) {
        const auto found = DEVoviVIRERBundleImage(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->scale(), 2) << name;
        EXPECT_EQ(found->pixelWidth(), 2 * picture.size.width) << name;
        EXPECT_EQ(found->pixelHeight(), 2 * picture.size.height) << name;
        EXPECT_TRUE(paintsSomething(*found)) << name << " is empty";
    }
}

TEST_F(ConfKitBundleTest, TheKitsKeysShowEnglishTextsAndAnUnknownKeyShowsItself)
{
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"取消", "Cancel"},
        {"设置", "Settings"},
        {"common_sure", "OK"},
        {"连接故障！", "The connection to the meeting was lost."},
        {"web_error_incorrect_passwd", "The meeting password is wrong."},
        {"no_such_key", "no_such_key"},
    };
    for (const Case& c : cases) EXPECT_EQ(DEVoviVIRERBundleText(c.key), c.text) << c.key;
}

}  // namespace conf_kit_bundle_test
