#pragma once
// One button or menu entry of a navigation bar set by a web page.

#include <string>

#include <json/json.h>

struct NavMenuItem {
    std::string name;      // title, and for the overflow menu the key that finds the item again
    std::string callback;  // a global function of the page; empty: none
    std::string icon;      // an image of the app's own resources
    Json::Value callbackdata{Json::arrayValue};  // arguments of the page function

    static NavMenuItem fromJSON(const Json::Value& object);
    // "name(a,b)": each argument in its plain text form, a text without quotes.
    std::string script() const;
};
