#pragma once
// One public account, as the account list, a web page or a message's block describes it. The
// intro is Base64 text on the wire; the screens decode it before they show or pass it on.

#include <optional>
#include <string>

#include <json/value.h>

struct PublicDetailModel {
    using Text = std::optional<std::string>;

    // The same key names; a key that is missing stays absent.
    static PublicDetailModel fromJSON(const Json::Value& values);

    // "1" followed; any text that reads as true counts.
    bool isFollowed() const;
    // "gzh:" and the account id: the messages and conversation row of the account carry it.
    std::string appcode() const { return "gzh:" + account_id.value_or(""); }

    Text account_name;
    Text account_icon;
    Text is_follow;
    Text account_intro;
    Text dept_name;
    Text dept_id;
    Text account_id;
};
