/*
 * Hands out channel numbers to outgoing streams and takes them back. The constructor fills a queue
 * of free numbers; AddStreamChannel moves one from the queue to a path, together with a copy of
 * the update, and DeleteStreamChannel returns it. GetStreamChannel gives the number and stored
 * update for a path, while GetStreamPaths and Dump list what is held.
 */
#include "platform/sdemp/CDempOutgoingStreamChannelMgr.h"

#include <cstdio>

#include "platform/network/RtLog.h"
#include "platform/smpn/ISmpnDumpSession.h"

CDempOutgoingStreamChannelMgr::CDempOutgoingStreamChannelMgr() {
  // Counting starts at 1 because 0 is AddStreamChannel's answer when no number is free.
  for (uint32_t number = 1; number <= kMaxChannels; ++number) m_freeNumbers.push_back(number);
}

uint16_t CDempOutgoingStreamChannelMgr::AddStreamChannel(const SdempData& aUpdate) {
  auto existing = m_channels.find(aUpdate.path);
  // The stored update stays as first announced; a repeated call does not refresh it.
  if (existing != m_channels.end()) return existing->second.number;
  if (m_freeNumbers.empty()) {
    RT_LOG_ERROR("[Sdemp]" << "CDempOutgoingStreamChannelMgr::AddStreamChannel, no free channel, path=" << aUpdate.path
                           << " this=" << static_cast<const void*>(this));
    return 0;
  }
  SdempDataPtr copy(new SdempData(aUpdate, false));
  copy->param_dw = 0;
  const auto number = static_cast<uint16_t>(m_freeNumbers.front());
  m_freeNumbers.pop_front();
  m_channels.emplace(aUpdate.path, Channel{number, copy});
  if (number >= m_channel_index.size()) m_channel_index.resize(number + 16);
  m_channel_index[number] = aUpdate.path;
  RT_LOG_INFO("[Sdemp]" << "CDempOutgoingStreamChannelMgr::AddStreamChannel, " << ", path=" << aUpdate.path
                        << ", uid=" << aUpdate.uid << ", channel_no=" << number << ",sz=" << m_channels.size()
                        << " this=" << static_cast<const void*>(this));
  return number;
}

void CDempOutgoingStreamChannelMgr::DeleteStreamChannel(const std::string& aPath) {
  RT_LOG_INFO("[Sdemp]" << "CDempOutgoingStreamChannelMgr::DeleteStreamChannel, path)=" << aPath
                        << " this=" << static_cast<const void*>(this));
  auto found = m_channels.find(aPath);
  if (found == m_channels.end()) return;
  m_channel_index[found->second.number].clear();
  // Goes back at the front, so a freed number is the next one handed out: with 1, 2 and 3 in use,
  // deleting the path at 2 gives 2 to the next new path.
  m_freeNumbers.push_front(found->second.number);
  m_channels.erase(found);
}

SdempData* CDempOutgoingStreamChannelMgr::GetStreamChannel(const std::string& aPath, uint16_t& aNumber) const {
  auto found = m_channels.find(aPath);
  // aNumber keeps the caller's value on a miss, so the result has to be checked for null before
  // the number is used.
  if (found == m_channels.end()) return nullptr;
  aNumber = found->second.number;
  return found->second.update.Get();
}

std::vector<std::string> CDempOutgoingStreamChannelMgr::GetStreamPaths() const {
  std::vector<std::string> paths;
  paths.reserve(m_channels.size());
  for (const auto& [path, channel] : m_channels) paths.push_back(path);
  return paths;
}

size_t CDempOutgoingStreamChannelMgr::Dump(std::string& aText) const {
  // Built in a growing text, so that any number of channels fits.
  const size_t before = aText.size();
  aText += std::to_string(m_channels.size()) + " items<ul>";
  for (const auto& [path, channel] : m_channels) {
    const SdempData& update = *channel.update;
    char numbers[64];
    // Four 32-bit values of at most 11 characters each, with separators and tag, take 53
    // characters and fit the buffer.
    std::snprintf(numbers, sizeof(numbers), ", %d/%d/%d/%d<br>", update.data_type, update.attrib, update.action,
                  update.priority);
    aText += "<li>No. " + std::to_string(channel.number) + ", path=" + HtmlEscape(path) + ", uid=" + HtmlEscape(update.uid) +
             numbers;
  }
  aText += "</ul>";
  return aText.size() - before;
}
