#pragma once
// A keyboard in a test: a 375 × 667 screen at scale 2, a key window, the virtual clock, and the
// keyboards' generated resources in the test home's bundle (the emoticon map naming the
// emoticon table in order).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/keyboard/resources/KeyboardResources.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewRenderer.h"
#include "oskit/ui/UIWindow.h"

class KeyboardFixture : public ::testing::Test {
protected:
    static constexpr double SCREEN_WIDTH = 375;
    static constexpr double SCREEN_HEIGHT = 667;

    void SetUp() override
    {
        oskit::AppFolders::createStandardFolders();
        oskit::ui::UIScreen::mainScreen().setSize({SCREEN_WIDTH, SCREEN_HEIGHT}, 2);
        oskit::ui::UIApplication::sharedApplication().reset();
        ASSERT_TRUE(KeyboardResources::writeInto(bundle(), tableNames()));
        window = std::make_shared<oskit::ui::UIWindow>(oskit::ui::CGRectMake(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
        window->setBackgroundColor(oskit::ui::UIColor::whiteColor());
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        finishBackgroundWork();
        window.reset();
        oskit::ui::UIApplication::sharedApplication().reset();
    }

    static std::filesystem::path bundle() { return oskit::AppFolders::resources(); }

    static std::vector<std::string> tableNames()
    {
        std::vector<std::string> names;
        for (const auto& emoticon : NSStringEmojiReplace::emoticons()) names.emplace_back(emoticon.name);
        return names;
    }

    // Lets the decoding tasks finish and then the main-queue tasks they posted run.
    static void finishBackgroundWork()
    {
        oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
        oskit::MainQueue::runUntilIdle();
    }

    // The view as it shows now, also written to the test's output folder under the name.
    static std::shared_ptr<oskit::ui::UIImage> draw(oskit::ui::UIView& view, const std::string& name)
    {
        auto picture = oskit::ui::UIViewRenderer::imageOfView(view, 2);
        EXPECT_NE(picture, nullptr);
        if (picture) {
            EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(
                *picture, (std::filesystem::path(testing::TempDir()) / (name + ".png")).string()));
        }
        screen_pixels::expectLabelsFit(name, &view);
        return picture;
    }

    // The colour at a point of a picture taken at scale 2, in points.
    static std::uint32_t rgbAt(const oskit::ui::UIImage& picture, double x, double y)
    {
        return picture.colorAtPixel(static_cast<int>(x * 2), static_cast<int>(y * 2)).rgbHex();
    }

    oskit::VirtualClockScope clock;
    std::shared_ptr<oskit::ui::UIWindow> window;
};
