/*
 * Reads a first-level menu item together with its sub-items. The order value is kept as text and
 * nothing is sorted by it here.
 */
#include "ZULPro/view/PublicAccount/service/MenuList.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

MenuList MenuList::fromJSON(const Json::Value& values)
{
    MenuList record;
    record.menu_id = PublicRecordReader::text(values, "menu_id");
    record.menu_order = PublicRecordReader::text(values, "menu_order");
    record.menu_name = PublicRecordReader::text(values, "menu_name");
    record.menu_url = PublicRecordReader::text(values, "menu_url");
    record.sub_menu_list = PublicRecordReader::list<SubMenu>(values, "sub_menu_list");
    return record;
}
