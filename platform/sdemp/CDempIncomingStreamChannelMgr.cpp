/*
 * Leads from a channel number to the stream update announced under it. AddStreamChannel stores a
 * copy of the update under its path and writes the path into the slot at its number, so
 * GetStreamChannel goes from number to path to update. DeleteStreamChannel starts from the path
 * and empties the slot. An empty string marks a slot without a stream.
 */
#include "platform/sdemp/CDempIncomingStreamChannelMgr.h"

#include "platform/network/RtLog.h"

void CDempIncomingStreamChannelMgr::AddStreamChannel(uint16_t aNumber, const SdempData* aUpdate) {
  // The spare slots keep a run of rising numbers from resizing each time: number 20 on an empty
  // index gives 36 slots, enough for numbers up to 35.
  if (aNumber >= m_channel_index.size()) m_channel_index.resize(static_cast<size_t>(aNumber) + 16);
  SdempDataPtr copy(new SdempData(*aUpdate, false));
  // A path announced again under a new number gives its old number up.
  auto previous = m_channels.find(aUpdate->path);
  // Without this the old number would still lead to the path: a stream moving from 5 to 9 leaves
  // slot 5 empty.
  if (previous != m_channels.end() && previous->second.number != aNumber)
    m_channel_index[previous->second.number].clear();
  m_channel_index[aNumber] = aUpdate->path;
  m_channels[aUpdate->path] = Channel{aNumber, copy};
  RT_LOG_INFO("[Sdemp]" << "CDempIncomingStreamChannelMgr::AddStreamChannel" << ", path= " << aUpdate->path
                        << ", channel_no=" << aNumber << ", channel size=" << m_channels.size()
                        << " this=" << static_cast<const void*>(this));
}

void CDempIncomingStreamChannelMgr::DeleteStreamChannel(const std::string& aPath) {
  RT_LOG_INFO("[Sdemp]" << "CDempIncomingStreamChannelMgr::DeleteStreamChannel, path=" << aPath
                        << " this=" << static_cast<const void*>(this));
  auto found = m_channels.find(aPath);
  if (found == m_channels.end()) return;
  m_channel_index[found->second.number].clear();
  m_channels.erase(found);
}

SdempData* CDempIncomingStreamChannelMgr::GetStreamChannel(uint16_t aNumber) const {
  if (aNumber >= m_channel_index.size()) {
    RT_LOG_ERROR("[Sdemp]" << "CDempIncomingStreamChannelMgr::GetStreamChannel, channel id(" << aNumber
                           << ") greater than channel array size(" << m_channel_index.size() << ")"
                           << " this=" << static_cast<const void*>(this));
    return nullptr;
  }
  const std::string& path = m_channel_index[aNumber];
  if (path.empty()) {
    RT_LOG_ERROR("CDempIncomingStreamChannelMgr::GetStreamChannel, channel(" << aNumber << ") not exist!"
                                                                            << " this=" << static_cast<const void*>(this));
    return nullptr;
  }
  auto found = m_channels.find(path);
  if (found == m_channels.end()) {
    RT_LOG_ERROR("CDempIncomingStreamChannelMgr::GetStreamChannel, not found channel_id=" << aNumber << ", path=" << path
                                                                                         << " this=" << static_cast<const void*>(this));
    return nullptr;
  }
  // The map's reference keeps the update alive, so a caller that takes no reference can use the
  // pointer only until the path is deleted or announced again.
  return found->second.update.Get();
}
