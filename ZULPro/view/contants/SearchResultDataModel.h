#pragma once
// One entry of the global search's results: the conversation it belongs to (its user or group
// record), its name, and for a message the message's date.

#include <any>
#include <string>

struct SearchResultDataModel {
    std::any model;  // std::shared_ptr<XJUser> or std::shared_ptr<XJGroup>
    std::string name;
    std::string date;
};
