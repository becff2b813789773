/*
 * Pictures the screen and files each picture under a running number, remembering the paths that
 * were written.
 */
#include "ZULPro/app/ScreenRecorder.h"

#include <cstdio>

#include "oskit/ui/UIViewRenderer.h"

ScreenRecorder::ScreenRecorder(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::shared_ptr<oskit::ui::UIImage> ScreenRecorder::capture(const std::string& name)
{
    auto picture = oskit::ui::UIViewRenderer::imageOfScreen();
    if (!picture) return nullptr;
    std::error_code failed;
    std::filesystem::create_directories(folder_, failed);
    char number[16];
    // The number rises even when the write below fails, so a failed second step leaves 01-
    // followed by 03-.
    std::snprintf(number, sizeof number, "%02d-", ++steps_);
    const std::filesystem::path path = folder_ / (number + name + ".png");
    if (oskit::ui::UIViewRenderer::writePNG(*picture, path.string())) written_.push_back(path);
    return picture;
}
