/*
 * Turns the chat preferences into a JSON object and back, and hands out the shared instance.
 * Decoding returns a separate object and leaves the shared one untouched.
 */
#include "ZULPro/common/UserConfig.h"

std::shared_ptr<UserConfig> UserConfig::sharedInstance()
{
    static const std::shared_ptr<UserConfig> instance = std::make_shared<UserConfig>();
    return instance;
}

Json::Value UserConfig::encode() const
{
    Json::Value archive(Json::objectValue);
    archive["beepim"] = beepOnNewMsg_;
    archive["vibrateim"] = vibrateOnNewMsg_;
    archive["earphoneim"] = earphoneMode_;
    archive["chatfont"] = Json::Int64(chatFont_);
    return archive;
}

UserConfig UserConfig::decode(const Json::Value& archive)
{
    // A value of another type counts as missing: the number 1 reads as false. The archive must be
    // an object or null, as jsoncpp rejects key lookups on other types.
    const auto flag = [&](const char* key) { return archive[key].isBool() && archive[key].asBool(); };
    UserConfig config;
    config.beepOnNewMsg_ = flag("beepim");
    config.vibrateOnNewMsg_ = flag("vibrateim");
    config.earphoneMode_ = flag("earphoneim");
    config.chatFont_ = archive["chatfont"].isInt64() ? archive["chatfont"].asInt64() : 0;
    return config;
}
