/*
 * Reads an account from JSON and tells whether it is followed. The follow state is kept as text,
 * so a JSON true and the number 1 both become "1" before isFollowed judges them.
 */
#include "ZULPro/view/PublicAccount/service/PublicDetailModel.h"

#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

PublicDetailModel PublicDetailModel::fromJSON(const Json::Value& values)
{
    PublicDetailModel model;
    model.account_name = PublicRecordReader::text(values, "account_name");
    model.account_icon = PublicRecordReader::text(values, "account_icon");
    model.is_follow = PublicRecordReader::text(values, "is_follow");
    model.account_intro = PublicRecordReader::text(values, "account_intro");
    model.dept_name = PublicRecordReader::text(values, "dept_name");
    model.dept_id = PublicRecordReader::text(values, "dept_id");
    model.account_id = PublicRecordReader::text(values, "account_id");
    return model;
}

// An absent state counts as not followed.
bool PublicDetailModel::isFollowed() const { return PublicRecordReader::isTrue(is_follow); }
