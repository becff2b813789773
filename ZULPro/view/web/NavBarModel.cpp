/*
 * Reads the JSON a web page sends for its navigation bar and builds the script text that calls an
 * entry's page function. Reading goes from the bar down to its menus and their entries, and a
 * wrong type costs only the value concerned, not the whole bar.
 */
#include "ZULPro/view/web/NavBarModel.h"

#include "oskit/foundation/JsonText.h"

namespace {

std::string navText(const Json::Value& object, const char* key)
{
    // jsoncpp's const lookup gives null for a missing key and adds nothing, but it needs an object
    // or null to look in.
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : std::string();
}

std::vector<NavMenuItem> navItems(const Json::Value& list)
{
    std::vector<NavMenuItem> items;
    if (!list.isArray()) return items;
    // Elements that are not objects are dropped, so an item's index can differ from its place in
    // the page's list.
    for (const auto& element : list)
        if (element.isObject()) items.push_back(NavMenuItem::fromJSON(element));
    return items;
}

}  // namespace

NavMenuItem NavMenuItem::fromJSON(const Json::Value& object)
{
    NavMenuItem item;
    item.name = navText(object, "name");
    item.callback = navText(object, "callback");
    item.icon = navText(object, "icon");
    if (object["callbackdata"].isArray()) item.callbackdata = object["callbackdata"];
    return item;
}

std::string NavMenuItem::script() const
{
    std::string arguments;
    for (const auto& element : callbackdata) {
        if (!arguments.empty()) arguments += ",";
        if (element.isString()) {
            arguments += element.asString();
        } else if (!element.isNull() && !element.isObject() && !element.isArray()) {
            arguments += oskit::JsonText::write(element);
        }
    }
    // The callback "f" with the callbackdata ["a", 3] gives f(a,3).
    return callback + "(" + arguments + ")";
}

NavBarModel NavBarModel::fromJSON(const Json::Value& object)
{
    NavBarModel model;
    if (!object.isObject()) return model;
    model.title = navText(object, "title");
    model.backgroundcolor = navText(object, "backgroundcolor");
    model.leftMenu = navItems(object["leftMenu"]);
    model.rightMenu = navItems(object["rightMenu"]);
    // isBool() comes first because asBool() also converts numbers: a 1 does not hide the bar.
    model.hidden = object["hidden"].isBool() && object["hidden"].asBool();
    return model;
}
