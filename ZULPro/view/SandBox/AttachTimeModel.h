#pragma once
// One day of "My files": the day and its files, in the order they were stored.
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/SandBox/AttachModel.h"

class AttachTimeModel {
public:
    std::string dateTime;  // "yyyy-MM-dd", local time
    std::vector<std::shared_ptr<AttachModel>> attachModelArray;
};
