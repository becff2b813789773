/*
 * Copies the texts of a public account out of JSON, keeping a missing value apart from an empty
 * one.
 */
#include "ZULPro/view/web/PublicDetailModel.h"

namespace {

PublicDetailModel::Text textOf(const Json::Value& values, const char* key)
{
    // The object test comes first, as jsoncpp's key lookup does not accept arrays or plain values.
    if (!values.isObject() || !values[key].isString()) return std::nullopt;
    return values[key].asString();
}

}  // namespace

PublicDetailModel PublicDetailModel::fromJSON(const Json::Value& values)
{
    PublicDetailModel model;
    model.account_id = textOf(values, "account_id");
    model.account_icon = textOf(values, "account_icon");
    model.account_name = textOf(values, "account_name");
    model.account_intro = textOf(values, "account_intro");
    model.dept_id = textOf(values, "dept_id");
    model.dept_name = textOf(values, "dept_name");
    return model;
}
