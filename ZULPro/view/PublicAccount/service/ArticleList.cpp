/*
 * Reads an article block: its account, its department and the articles it holds. The texts may
 * each be absent, while the article list and the block type have plain defaults.
 */
#include "ZULPro/view/PublicAccount/service/ArticleList.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

ArticleList ArticleList::fromJSON(const Json::Value& values)
{
    ArticleList record;
    record.account_id = PublicRecordReader::text(values, "account_id");
    record.account_intro = PublicRecordReader::text(values, "account_intro");
    record.dept_id = PublicRecordReader::text(values, "dept_id");
    record.dept_name = PublicRecordReader::text(values, "dept_name");
    record.block_id = PublicRecordReader::text(values, "block_id");
    record.article_list = PublicRecordReader::list<Article>(values, "article_list");
    // A missing or null type reads as 0, so the block falls under the covers and summaries.
    record.block_type = PublicRecordReader::integer(values, "block_type");
    return record;
}
