#pragma once
// A user's video channel as a pair; the meeting window's video area keeps a list of them for
// callers that want one, though it fills none itself.
#include <cstdint>

class XJ_KVideoInfo {
public:
    XJ_KVideoInfo(uint16_t uid, int64_t channelID) : uid_(uid), channelID_(channelID) {}

    uint16_t uid() const { return uid_; }
    int64_t channelID() const { return channelID_; }

private:
    uint16_t uid_;
    int64_t channelID_;
};
