#pragma once
// The signed-in user's chat preferences, kept per account in "UserConfig.plist" by ArchiveManager.

#include <cstdint>
#include <memory>

#include <json/value.h>

class UserConfig {
public:
    static std::shared_ptr<UserConfig> sharedInstance();

    bool beepOnNewMsg() const { return beepOnNewMsg_; }
    void setBeepOnNewMsg(bool on) { beepOnNewMsg_ = on; }
    bool vibrateOnNewMsg() const { return vibrateOnNewMsg_; }
    void setVibrateOnNewMsg(bool on) { vibrateOnNewMsg_ = on; }
    bool earphoneMode() const { return earphoneMode_; }
    void setEarphoneMode(bool on) { earphoneMode_ = on; }
    // 0 small, 1 standard, anything else large.
    std::int64_t chatFont() const { return chatFont_; }
    void setChatFont(std::int64_t font) { chatFont_ = font; }

    // The keyed archive: "beepim", "vibrateim", "earphoneim", "chatfont".
    Json::Value encode() const;
    // A key missing from the archive reads as false or 0, not as the start value.
    static UserConfig decode(const Json::Value& archive);

private:
    bool beepOnNewMsg_ = true;
    bool vibrateOnNewMsg_ = true;
    bool earphoneMode_ = false;
    std::int64_t chatFont_ = 1;
};
