#pragma once
// The input's own bundle resources (emoticon image map and pictures) as the test's resources.

#include <filesystem>

#include "oskit/foundation/AppFolders.h"

inline std::filesystem::path inputBundleFolder()
{
    return std::filesystem::path(ZUL_SOURCE_DIR) / "ZULPro/view/message/input/Bundle";
}

inline void useInputBundle() { oskit::AppFolders::setResourcesFolder(inputBundleFolder()); }
