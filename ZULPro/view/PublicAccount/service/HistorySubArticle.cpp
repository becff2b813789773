/*
 * Reads one history block. The publish time is kept as text, so a time sent as a JSON number ends
 * up as its digits.
 */
#include "ZULPro/view/PublicAccount/service/HistorySubArticle.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

HistorySubArticle HistorySubArticle::fromJSON(const Json::Value& values)
{
    HistorySubArticle record;
    record.block_id = PublicRecordReader::text(values, "block_id");
    record.publish_time = PublicRecordReader::text(values, "publish_time");
    record.article_list = PublicRecordReader::list<Article>(values, "article_list");
    return record;
}
