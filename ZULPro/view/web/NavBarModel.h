#pragma once
// The navigation bar a web page asks for, all of it at once.

#include <string>
#include <vector>

#include <json/json.h>

#include "ZULPro/view/web/NavMenuItem.h"

struct NavBarModel {
    std::string title;
    std::string backgroundcolor;
    std::vector<NavMenuItem> leftMenu;
    std::vector<NavMenuItem> rightMenu;
    bool hidden = false;

    // Members the object lacks, or holds with another type, keep their defaults.
    static NavBarModel fromJSON(const Json::Value& object);
};
