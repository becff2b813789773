/*
 * Swaps the process-wide services of the UI toolkit for private ones before each test and puts
 * neutral values back afterwards. SetUp builds the resource folder before the language, texts and
 * picture lookup that read from it, and only then the window. A derived fixture calls this SetUp
 * first and its TearDown last, then writes pictures and texts through the helpers and moves time
 * with advance().
 */
#pragma once
// A landscape 667 × 375 screen with a key window, a virtual clock, and a scratch resource folder
// holding the UI kit's bundle: one-colour pictures and a text table, written per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageCodec.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UIWindow.h"

class ConfPanelsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    oskit::Clock::install(clock);
    screenBefore = oskit::ui::UIScreen::mainScreen().bounds().size;
    scaleBefore = oskit::ui::UIScreen::mainScreen().scale();
    oskit::ui::UIScreen::mainScreen().setSize({667, 375}, 2);
    oskit::ui::UIApplication::sharedApplication().reset();
    resources = std::filesystem::path(::testing::TempDir()) /
                (std::string("conf_panels_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run would leak its pictures and texts into this one, so it goes
    // first.
    std::filesystem::remove_all(resources);
    std::filesystem::create_directories(resources / "en.lproj");
    oskit::AppFolders::setResourcesFolder(resources);
    oskit::Localization::setLanguage("en");
    writeTexts({});
    auto folder = resources;
    // The lambda holds its own copy of the path, not the fixture. A name is resolved relative to
    // the folder, and a missing file gives nullopt.
    oskit::ui::UIImage::setResourceLocator([folder](const std::string& name) -> std::optional<std::string> {
      auto path = folder / (name + ".png");
      return std::filesystem::exists(path) ? std::optional<std::string>(path.string()) : std::nullopt;
    });
    // An in-memory store per test means a flag such as "guide already shown" starts unset each
    // time.
    oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
    window = std::make_shared<oskit::ui::UIWindow>();
    window->makeKeyAndVisible();
    root = std::make_shared<oskit::ui::UIViewController>();
    window->setRootViewController(root);
  }

  void TearDown() override {
    // The views go first, then the work they left queued runs while the virtual clock and the
    // resources are still installed. The clock is removed last for that reason.
    root.reset();
    window.reset();
    oskit::MainQueue::runUntilIdle();
    oskit::ui::UIApplication::sharedApplication().reset();
    oskit::ui::UIImage::setResourceLocator(nullptr);
    oskit::UserDefaults::setStandard(nullptr);
    oskit::Localization::setLanguage("");
    oskit::Localization::reload();
    oskit::AppFolders::setResourcesFolder({});
    oskit::ui::UIScreen::mainScreen().setSize(screenBefore, scaleBefore);
    oskit::Clock::install(nullptr);
  }

  // A one-colour picture of the kit's bundle.
  void writeKitPicture(const std::string& name, const oskit::ui::UIColor& colour, oskit::ui::CGSize size) {
    auto file = resources / "DEVoviVIRERBundle.bundle" / "img" / (name + ".png");
    std::filesystem::create_directories(file.parent_path());
    auto bytes = oskit::ui::UIImagePNGRepresentation(*oskit::ui::UIImage::imageWithColor(colour, size));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The kit's text table; keys left out show themselves.
  void writeTexts(const std::map<std::string, std::string>& texts) {
    // Starting from an object makes an empty map come out as {} and not as null.
    Json::Value table(Json::objectValue);
    for (const auto& [key, text] : texts) table[key] = text;
    // The temporary stream is closed at the end of this statement, so reload() reads a complete
    // file.
    std::ofstream(resources / "en.lproj" / "DEVoviVIRERBundle.json") << oskit::JsonText::write(table);
    oskit::Localization::reload();
  }

  void advance(int64_t millis) { oskit::MainQueue::advanceBy(millis); }

  oskit::ui::CGSize screenBefore;
  double scaleBefore = 2;
  std::shared_ptr<oskit::VirtualClock> clock = std::make_shared<oskit::VirtualClock>();
  std::filesystem::path resources;
  std::shared_ptr<oskit::ui::UIWindow> window;
  std::shared_ptr<oskit::ui::UIViewController> root;
};
