/*
 * Creates sessions and lists them by raw pointer; a node removes itself in its destructor, so the
 * list holds no destroyed node.
 */
#include "platform/smpn/SmpnSessionProvider.h"

#include <algorithm>

#include "platform/network/RtLog.h"
#include "platform/network/RtSingleton.h"
#include "platform/smpn/SmpnNode.h"

CSmpnSessionProvider* CSmpnSessionProvider::Instance() { return CRtSingletonT<CSmpnSessionProvider>::Instance(); }

ISmpnSession* CSmpnSessionProvider::CreateSession(const std::string&) {
  // No reference is added for the caller here.
  ISmpnSession* session = new CSmpnNode(this);
  m_sessions.push_back(session);
  return session;
}

void CSmpnSessionProvider::RemoveSession(ISmpnSession* session) {
  auto found = std::find(m_sessions.begin(), m_sessions.end(), session);
  if (found == m_sessions.end()) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return;
  }
  m_sessions.erase(found);
}
