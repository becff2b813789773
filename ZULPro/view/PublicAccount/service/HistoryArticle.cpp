/*
 * Reads the outer fields of a history reply and hands its "data" to HistoryArticleList.
 */
#include "ZULPro/view/PublicAccount/service/HistoryArticle.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

HistoryArticle HistoryArticle::fromJSON(const Json::Value& values)
{
    HistoryArticle reply;
    reply.status = PublicRecordReader::text(values, "status");
    reply.err_msg = PublicRecordReader::text(values, "err_msg");
    // Without a usable "data" the default page stays: no blocks and a count of 0.
    if (const auto data = PublicRecordReader::object(values, "data")) reply.data = HistoryArticleList::fromJSON(*data);
    return reply;
}
