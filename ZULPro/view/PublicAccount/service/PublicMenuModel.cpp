/*
 * Reads the menu reply. The status is kept either way, and the menu stays empty when "data" holds
 * no object.
 */
#include "ZULPro/view/PublicAccount/service/PublicMenuModel.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

PublicMenuModel PublicMenuModel::fromJSON(const Json::Value& values)
{
    PublicMenuModel reply;
    reply.status = PublicRecordReader::text(values, "status");
    if (const auto data = PublicRecordReader::object(values, "data")) reply.data = MenuData::fromJSON(*data);
    return reply;
}
