/*
 * Reads one page of history. The count is the server's own number and is not derived from the
 * blocks read here.
 */
#include "ZULPro/view/PublicAccount/service/HistoryArticleList.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

HistoryArticleList HistoryArticleList::fromJSON(const Json::Value& values)
{
    HistoryArticleList page;
    page.block_list = PublicRecordReader::list<HistorySubArticle>(values, "block_list");
    page.count = PublicRecordReader::integer(values, "count");
    return page;
}
