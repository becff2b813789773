#pragma once
// The bundle pictures of the Contacts tab and the organisation browser, drawn by code.

#include <filesystem>

#include "ZULPro/common/BundlePictures.h"

class ContactsResources {
public:
    static const BundlePictures::Table& pictures();
    static bool writeInto(const std::filesystem::path& bundle);
};
