#pragma once
// One open remote video channel as the conference screen lists it: who sends it, which channel,
// its display name, and whether it is the one being watched.
#include <cstdint>
#include <memory>
#include <string>

class ConfVideosInfoItem {
 public:
  using Ptr = std::shared_ptr<ConfVideosInfoItem>;

  static Ptr initWithUid_WithVideoName_WithChannelID(uint16_t aUid, const std::string& aVideoName, int64_t aChannelID) {
    auto item = std::make_shared<ConfVideosInfoItem>();
    item->_uid = aUid;
    item->_videoName = aVideoName;
    item->_channelID = aChannelID;
    return item;
  }

  bool isSameChannel(uint16_t aUid, int64_t aChannelID) const { return _uid == aUid && _channelID == aChannelID; }

  bool bSelect() const { return _bSelect; }
  void setBSelect(bool aSelect) { _bSelect = aSelect; }
  bool bPlay() const { return _bPlay; }
  void setBPlay(bool aPlay) { _bPlay = aPlay; }
  uint16_t uid() const { return _uid; }
  void setUid(uint16_t aUid) { _uid = aUid; }
  int64_t channelID() const { return _channelID; }
  void setChannelID(int64_t aChannelID) { _channelID = aChannelID; }
  const std::string& videoName() const { return _videoName; }
  void setVideoName(const std::string& aName) { _videoName = aName; }

 private:
  bool _bSelect = false;
  bool _bPlay = false;
  uint16_t _uid = 0;
  int64_t _channelID = 0;
  std::string _videoName;
};
