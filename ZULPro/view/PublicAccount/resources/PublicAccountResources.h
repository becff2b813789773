#pragma once
// The bundle pictures of the public-account screens, drawn by code.

#include <filesystem>

#include "ZULPro/common/BundlePictures.h"

class PublicAccountResources {
public:
    static const BundlePictures::Table& pictures();
    static bool writeInto(const std::filesystem::path& bundle);
};
