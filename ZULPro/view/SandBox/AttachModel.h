#pragma once
// One file of "My files": the stored attachment, who sent the message that holds it, and that
// message's clock time.
#include <memory>
#include <string>

#include "IMSDK/model/XJAttach.h"

class AttachModel {
public:
    std::shared_ptr<XJAttach> attach;
    std::string sendName;
    std::string dayTime;  // "HH:mm", local time

    bool isDirectory() const { return attach && attach->type() == XJAttach::TYPE_FOLDER(); }
};
