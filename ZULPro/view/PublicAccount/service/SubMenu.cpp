/*
 * Builds a menu item from one JSON object, reading each field through the shared reader under the
 * key of the same name; a missing key leaves its field absent.
 */
#include "ZULPro/view/PublicAccount/service/SubMenu.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

SubMenu SubMenu::fromJSON(const Json::Value& values)
{
    SubMenu record;
    record.menu_id = PublicRecordReader::text(values, "menu_id");
    record.menu_parent_id = PublicRecordReader::text(values, "menu_parent_id");
    record.menu_order = PublicRecordReader::text(values, "menu_order");
    record.menu_name = PublicRecordReader::text(values, "menu_name");
    record.menu_url = PublicRecordReader::text(values, "menu_url");
    return record;
}
