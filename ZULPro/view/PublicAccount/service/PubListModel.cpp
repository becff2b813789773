/*
 * Reads the account list reply, whose "data" is itself the list, where the menu and history
 * replies hold an object.
 */
#include "ZULPro/view/PublicAccount/service/PubListModel.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

PubListModel PubListModel::fromJSON(const Json::Value& values)
{
    PubListModel reply;
    reply.data = PublicRecordReader::list<PublicDetailModel>(values, "data");
    reply.status = PublicRecordReader::text(values, "status");
    reply.err_msg = PublicRecordReader::text(values, "err_msg");
    return reply;
}
