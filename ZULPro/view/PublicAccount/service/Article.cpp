/*
 * Reads one article out of a JSON object, taking each field under its own key name. A key that is
 * missing, null, or holds a list or an object leaves its field absent, while a number or boolean
 * arrives as text.
 */
#include "ZULPro/view/PublicAccount/service/Article.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

Article Article::fromJSON(const Json::Value& values)
{
    Article record;
    record.article_id = PublicRecordReader::text(values, "article_id");
    record.article_title = PublicRecordReader::text(values, "article_title");
    record.article_intro = PublicRecordReader::text(values, "article_intro");
    record.article_cover = PublicRecordReader::text(values, "article_cover");
    record.article_content = PublicRecordReader::text(values, "article_content");
    record.original_link = PublicRecordReader::text(values, "original_link");
    return record;
}
