/*
 * Gives each media test the same starting state and removes it afterwards. SetUp resets the shared
 * objects, points the resources folder at a temporary bundle and puts up a window; the static
 * helpers then create pictures, move time and draw views. A derived fixture with its own SetUp has
 * to call this one first, because it builds on the window and login info made here.
 */
#pragma once
// A media screen in a test: a 375 × 667 screen at scale 1, the virtual clock, a key window, a
// bundle of generated pictures, the signed-in user's login info, an empty album and the tools
// the tests compare with.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/device/PhotoAlbum.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UIViewRenderer.h"
#include "oskit/ui/UIWindow.h"

class MediaScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::AppFolders::createStandardFolders();
        // Comes before the window is created, since the window takes its size from the screen's
        // bounds. A test that changed the size is undone here for the next one.
        oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 1);
        oskit::ui::UIApplication::sharedApplication().reset();
        oskit::device::PhotoAlbum::shared().reset();
        bundle = std::filesystem::path(testing::TempDir()) / "bundle";
        std::filesystem::create_directories(bundle);
        oskit::AppFolders::setResourcesFolder(bundle);
        writePicture(bundle / "UndownloadImage.png", oskit::ui::UIColor::colorWithRGBHex(0x808080), {60, 40});
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserID("u1");
        info->setSSID("S1");
        info->setUserName("zhangsan");
        // The login object is shared by the whole process, so fresh info also clears flags set by
        // an earlier test.
        LoginModel::sharedInstance()->setLoginInfo(info);
        window = std::make_shared<oskit::ui::UIWindow>(oskit::ui::UIScreen::mainScreen().bounds());
        window->setRootViewController(std::make_shared<oskit::ui::UIViewController>());
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // The fixture's window is released first, then waiting work runs while the login info and
        // resources folder are still in place; they are cleared last.
        window.reset();
        oskit::MainQueue::runUntilIdle();
        oskit::ui::UIApplication::sharedApplication().reset();
        LoginModel::sharedInstance()->setLoginInfo(nullptr);
        oskit::AppFolders::setResourcesFolder({});
    }

    // Moves the virtual clock, so tests wait for seconds without spending them.
    static void advance(std::int64_t millis) { oskit::MainQueue::advanceBy(millis); }

    static void writeBytes(const std::filesystem::path& path, const oskit::ui::UIImage::Bytes& bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static std::shared_ptr<oskit::ui::UIImage> picture(const oskit::ui::UIColor& color, oskit::ui::CGSize size)
    {
        return oskit::ui::UIImage::imageWithColor(color, size);
    }

    static void writePicture(const std::filesystem::path& path, const oskit::ui::UIColor& color, oskit::ui::CGSize size)
    {
        writeBytes(path, oskit::ui::UIImagePNGRepresentation(*picture(color, size)));
    }

    // The view drawn into the test's output folder, and the picture.
    static std::shared_ptr<oskit::ui::UIImage> drawn(oskit::ui::UIView& view, const std::string& name)
    {
        // Scale 1 makes one pixel one point, so tests can sample the picture at view coordinates.
        // Drawing also checks that the view's labels fit.
        auto image = oskit::ui::UIViewRenderer::imageOfView(view, 1);
        EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(*image, (std::filesystem::path(testing::TempDir()) / name).string()));
        screen_pixels::expectLabelsFit(name, &view);
        return image;
    }

    // A tool's exit status; its output goes to the test's log.
    static int run(const std::string& command) { return std::system(command.c_str()); }

    std::filesystem::path bundle;
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so both work
    // under virtual time. It is declared before the window and therefore outlives it.
    oskit::VirtualClockScope clock;
    std::shared_ptr<oskit::ui::UIWindow> window;
};
