#pragma once
// Channel numbers the remote side announced, turning a compact stream modify back into the
// stream's full update.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sdemp/SdempData.h"

class CDempIncomingStreamChannelMgr {
 public:
  virtual ~CDempIncomingStreamChannelMgr() = default;

  void AddStreamChannel(uint16_t aNumber, const SdempData* aUpdate);
  void DeleteStreamChannel(const std::string& aPath);
  SdempData* GetStreamChannel(uint16_t aNumber) const;
  size_t GetIndexSize() const { return m_channel_index.size(); }

 private:
  struct Channel {
    uint16_t number;
    SdempDataPtr update;
  };
  std::map<std::string, Channel> m_channels;
  std::vector<std::string> m_channel_index;
};
