/*
 * Draws a set of one-colour PNG files into the test's temporary folder and makes UIImage look up
 * its names there. The constructor writes the files before it installs the locator, and the
 * destructor takes the locator away again. The locator is shared by the whole process, so two
 * objects alive together would disturb each other: the first one destroyed clears it for both. An
 * object has to exist before the code that asks for the pictures runs.
 */
#pragma once
// The annotation bar's pictures for tests: plain rectangles in colours a drawn window can be
// searched for, served as the app's pictures for as long as the object lives.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIViewRenderer.h"

class XJ_BarPictures {
public:
    static const std::map<std::string, std::pair<oskit::ui::CGSize, oskit::ui::UIColor>>& pictures()
    {
        using oskit::ui::UIColor;
        static const std::map<std::string, std::pair<oskit::ui::CGSize, UIColor>> all = {
            {"antModule_ic_sidebar_on", {{20, 60}, UIColor::redColor()}},
            {"antModule_ic_sidebar_off", {{20, 60}, UIColor::redColor()}},
            {"antModule_ic_annotate_bg", {{44, 200}, UIColor::blueColor()}},
            {"antModule_ic_annotate_brush", {{30, 30}, UIColor::greenColor()}},
            {"antModule_palette_bg", {{211, 120}, UIColor::whiteColor()}},
        };
        return all;
    }

    XJ_BarPictures()
    {
        const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "xj_bar_pictures";
        std::filesystem::create_directories(folder);
        for (const auto& [name, picture] : pictures()) {
            // Scale 1 makes one point one pixel, so a 20 by 60 entry becomes a 20 by 60 file. The
            // image must be taken before the context is ended.
            oskit::ui::UIGraphicsBeginImageContextWithOptions(picture.first, true, 1);
            oskit::ui::UIGraphicsGetCurrentContext()->setFillColor(picture.second);
            oskit::ui::UIGraphicsGetCurrentContext()->fillRect({{0, 0}, picture.first});
            auto image = oskit::ui::UIGraphicsGetImageFromCurrentImageContext();
            oskit::ui::UIGraphicsEndImageContext();
            // An EXPECT, because the fatal ASSERT macros return from the function and cannot be
            // used in a constructor.
            EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(*image, (folder / (name + ".png")).string()));
        }
        // The folder is captured by value, since the lambda outlives the constructor. A name
        // without a file gives nullopt.
        oskit::ui::UIImage::setResourceLocator([folder](const std::string& name) -> std::optional<std::string> {
            const auto file = folder / (name + ".png");
            return std::filesystem::exists(file) ? std::optional<std::string>(file.string()) : std::nullopt;
        });
    }
    ~XJ_BarPictures() { oskit::ui::UIImage::setResourceLocator(nullptr); }
    // A copy's destructor would clear the locator while the first object still relied on it.
    XJ_BarPictures(const XJ_BarPictures&) = delete;
    XJ_BarPictures& operator=(const XJ_BarPictures&) = delete;
};
