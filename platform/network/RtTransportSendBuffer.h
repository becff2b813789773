#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

class CRtMessageBlock;

// Sends a thread proxy queued on the network thread because the lower transport could not take
// them. Only the network thread changes it; the user thread may ask whether it is empty.
class CRtTransportSendBuffer {
 public:
  struct Entry {
    CRtMessageBlock* m_pData;  // owned
    bool m_bFlag;
    int32_t m_priority;
    bool m_bAck;
  };

  ~CRtTransportSendBuffer();

  void Push(const Entry& aEntry);
  Entry& Front() { return m_entries.front(); }
  // Drops the front entry; its chain was handed on.
  void PopFront();
  bool IsEmpty() const { return m_size.load() == 0; }

 private:
  std::deque<Entry> m_entries;
  std::atomic<uint32_t> m_size{0};
};
