/*
 * Charges nodes to the user whose create made them, in two stages. Admit charges at once and keeps
 * the new paths pending; after the tree has taken the updates, Settle records each path's maker or
 * gives the charge back. Removed returns the charge when nodes go. A user's count in m_held thus
 * equals its pending paths plus those recorded for it in m_makers.
 */
#include "servers/conference/ParticipantNodeBudget.h"

#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempTreeForConf.h"
#include "platform/sdemp/SdempDefines.h"

namespace {

// The folder a path is in: "/" for a name under the root.
std::string ParentOf(const std::string& aPath) {
  const size_t slash = aPath.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : aPath.substr(0, slash);
}

}  // namespace

// Walks up from the path and stops at the first ancestor that stands or is pending: if "/a"
// stands, a create of "/a/b/c" yields "/a/b/c" and "/a/b".
std::vector<std::string> ParticipantNodeBudget::PathsMadeBy(const CDempTreeForConf& aTree,
                                                            const std::string& aPath) const {
  std::vector<std::string> made;
  for (std::string path = aPath; !path.empty() && path != "/" && !aTree.Find(path) && !m_pendingPaths.count(path);
       path = ParentOf(path))
    made.push_back(path);
  return made;
}

bool ParticipantNodeBudget::Admit(uint64_t aUid, const CDempTreeForConf& aTree, const SdempData& aUpdate) {
  if (aUpdate.action != SDEMP_ACTION_CREATE) return true;
  const std::vector<std::string> made = PathsMadeBy(aTree, aUpdate.path);
  if (made.empty()) return true;
  size_t& held = m_held[aUid];
  // Pending paths count as if they stood, or several creates admitted before one Settle could pass
  // the bound together.
  const size_t treeAfter = aTree.GetNodeCount() + m_pending.size() + made.size();
  if (held + made.size() > kNodesPerParticipant || treeAfter > kNodesPerMeeting) {
    RT_LOG_ERROR("ParticipantNodeBudget::Admit, a create past the bound refused, uid=" << aUid << ", held=" << held
                 << ", tree=" << aTree.GetNodeCount() << ", path=" << aUpdate.path.substr(0, 64));
    // Takes back the zero entry the lookup above made for a new user.
    if (held == 0) m_held.erase(aUid);
    return false;
  }
  held += made.size();
  for (const std::string& path : made) {
    m_pending.emplace_back(path, aUid);
    m_pendingPaths.insert(path);
  }
  return true;
}

void ParticipantNodeBudget::Settle(const CDempTreeForConf& aTree) {
  for (const auto& [path, uid] : m_pending) {
    if (!aTree.Find(path)) {
      Release(uid);
      continue;
    }
    // A node that went without a removal the relay heard of was held for its maker still.
    auto [maker, fresh] = m_makers.try_emplace(path, uid);
    if (!fresh) {
      // The new maker was charged in Admit, so just the old charge goes back, even when both are
      // the same user.
      Release(maker->second);
      maker->second = uid;
    }
  }
  m_pending.clear();
  m_pendingPaths.clear();
}

void ParticipantNodeBudget::Removed(const std::string& aPath) {
  if (auto node = m_makers.find(aPath); node != m_makers.end()) {
    Release(node->second);
    m_makers.erase(node);
  }
  // The slash keeps a removal of "/a" from touching "/ab"; the sorted map holds everything below
  // "/a/" in one run.
  const std::string below = aPath + "/";
  for (auto at = m_makers.lower_bound(below); at != m_makers.end() && at->first.compare(0, below.size(), below) == 0;) {
    Release(at->second);
    at = m_makers.erase(at);
  }
}

size_t ParticipantNodeBudget::HeldBy(uint64_t aUid) const {
  const auto found = m_held.find(aUid);
  return found == m_held.end() ? 0 : found->second;
}

void ParticipantNodeBudget::Release(uint64_t aUid) {
  auto found = m_held.find(aUid);
  if (found == m_held.end()) return;
  if (--found->second == 0) m_held.erase(found);
}
