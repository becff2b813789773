#pragma once

#include <json/value.h>

#include <any>
#include <string>

namespace oskit {

// One posted notification. The object is any value (a record, a text, a dictionary); the sender,
// when given, is the identity observers may filter on.
struct Notification {
    std::string name;
    std::any object;
    Json::Value userInfo;  // a dictionary, or null when there is none
    const void* sender = nullptr;
};

}  // namespace oskit
