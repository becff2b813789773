#pragma once

#include <vector>

#include "platform/smpn/ISmpnSession.h"

// Makes the sessions of the process's conferences and keeps a list of them (without references).
class CSmpnSessionProvider : public ISmpnSessionProvider {
 public:
  static CSmpnSessionProvider* Instance();

  ISmpnSession* CreateSession(const std::string& confId) override;
  // Called by a session that is being destroyed.
  void RemoveSession(ISmpnSession* session);
  size_t SessionCount() const { return m_sessions.size(); }

 private:
  std::vector<ISmpnSession*> m_sessions;
};
