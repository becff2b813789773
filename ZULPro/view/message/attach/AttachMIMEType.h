#pragma once
// The preferred MIME type of a file name's extension, as the platform's type lookup gives it;
// "application/octet-stream" for an unknown or missing extension.
#include <string>

class AttachMIMEType {
public:
    static std::string forPathName(const std::string& name);
};
