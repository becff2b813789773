#pragma once
// Channel numbers of the streams this side announces, so that stream modifies travel in the
// compact form that names only the channel.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/sdemp/SdempData.h"

class CDempOutgoingStreamChannelMgr {
 public:
  static constexpr uint32_t kMaxChannels = 1000;

  CDempOutgoingStreamChannelMgr();
  virtual ~CDempOutgoingStreamChannelMgr() = default;

  // The path's new number; 0 when all numbers are in use. A path that has one keeps it.
  uint16_t AddStreamChannel(const SdempData& aUpdate);
  void DeleteStreamChannel(const std::string& aPath);
  SdempData* GetStreamChannel(const std::string& aPath, uint16_t& aNumber) const;
  size_t GetChannelCount() const { return m_channels.size(); }
  // The paths of the streams that have a number.
  std::vector<std::string> GetStreamPaths() const;
  // Appends the channel list as status-page HTML; returns the length appended.
  size_t Dump(std::string& aText) const;

 private:
  struct Channel {
    uint16_t number;
    SdempDataPtr update;
  };
  std::deque<uint32_t> m_freeNumbers;
  std::map<std::string, Channel> m_channels;
  std::vector<std::string> m_channel_index;
};
