/*
 * Reads the items under "menu_list" into a record that holds nothing else.
 */
#include "ZULPro/view/PublicAccount/service/MenuData.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

MenuData MenuData::fromJSON(const Json::Value& values)
{
    MenuData menu;
    menu.menu_list = PublicRecordReader::list<MenuList>(values, "menu_list");
    return menu;
}
