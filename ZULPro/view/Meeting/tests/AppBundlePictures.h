#pragma once
// Pictures looked up in the bundle folder the build lays out, as the app finds them, for as long
// as the object lives; every name asked for and not found there is kept.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/UIImage.h"

class AppBundlePictures {
public:
    AppBundlePictures()
    {
        oskit::ui::UIImage::setResourceLocator([this](const std::string& name) -> std::optional<std::string> {
            const auto file = std::filesystem::path(ZUL_BUNDLE) / (name + "@2x.png");
            if (std::filesystem::exists(file)) return file.string();
            missing.push_back(name);
            return std::nullopt;
        });
    }
    ~AppBundlePictures() { oskit::ui::UIImage::setResourceLocator(nullptr); }
    AppBundlePictures(const AppBundlePictures&) = delete;
    AppBundlePictures& operator=(const AppBundlePictures&) = delete;

    std::vector<std::string> missing;
};
