#pragma once
// The table of joined conferences: id to counted client, guarded by one mutex that is held only
// inside these operations. Entries leave the table under the mutex, but their references are let
// go after it, so a client that ends then never runs its destructor under the table's lock.

#include <map>
#include <utility>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtMutex.h"

template <class Key, class Client>
class CConferenceStorage {
 public:
  using Table = std::map<Key, CRtAutoPtr<Client>>;

  CRtAutoPtr<Client> Find(const Key& aId) {
    CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
    auto found = m_table.find(aId);
    return found == m_table.end() ? CRtAutoPtr<Client>() : found->second;
  }

  // The client of the id, made from the arguments when the id is not in the table yet.
  template <class... Args>
  CRtAutoPtr<Client> FindOrCreate(const Key& aId, bool& aCreated, Args&&... aArgs) {
    CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
    CRtAutoPtr<Client>& entry = m_table[aId];
    aCreated = !entry.Get();
    if (aCreated) entry = new Client(std::forward<Args>(aArgs)...);
    return entry;
  }

  // Whether there was an entry.
  bool Remove(const Key& aId) {
    CRtAutoPtr<Client> removed;
    CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
    auto found = m_table.find(aId);
    if (found == m_table.end()) return false;
    removed = found->second;
    m_table.erase(found);
    return true;
  }

  void Clear() {
    Table removed;
    CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
    removed.swap(m_table);
  }

  Table Copy() {
    CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
    return m_table;
  }

 private:
  Table m_table;
  CRtMutexThread m_mutex;
};
