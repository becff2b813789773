#pragma once
// A file or folder on the device, as the local files browser lists it.
#include <cstdint>
#include <string>

struct FileInfoModel {
    std::string fileName;
    std::string filePath;  // full path
    std::uint64_t fileSize = 0;
    bool isDirectory = false;
};
