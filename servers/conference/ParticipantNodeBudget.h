#pragma once
// The nodes each participant's creates made in the relay's tree, by its user id, and the bounds a
// create is held to: the nodes one participant made, and the nodes of the whole tree. A user keeps
// what it made across its links, so leaving and joining again gives it no more.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sdemp/SdempData.h"

class CDempTreeForConf;

class ParticipantNodeBudget {
 public:
  // The nodes one participant may have made that stand (the folders its creates made on the way
  // count): a fifth of the engines' bound on their whole tree.
  static constexpr size_t kNodesPerParticipant = 2000;
  // A participant's create is refused where the tree would then hold more nodes than this: with the
  // server's own nodes every engine's tree stays under its bound of 10,000, and a joiner's tree far
  // under the 65,535 entries one answer can carry.
  static constexpr size_t kNodesPerMeeting = 8000;

  // Whether the user may make what the update creates in the tree as it stands; what it would make
  // is held for the user until Settle. An update that makes nothing is always admitted.
  bool Admit(uint64_t aUid, const CDempTreeForConf& aTree, const SdempData& aUpdate);
  // Once the tree took the admitted updates: what stands now is its maker's, what does not is let go.
  void Settle(const CDempTreeForConf& aTree);
  // The node at the path went, and what was below it.
  void Removed(const std::string& aPath);
  size_t HeldBy(uint64_t aUid) const;

 private:
  // The paths the create would make that neither stand nor are held for another create: the node,
  // then the folders above it.
  std::vector<std::string> PathsMadeBy(const CDempTreeForConf& aTree, const std::string& aPath) const;
  void Release(uint64_t aUid);

  std::map<std::string, uint64_t> m_makers;
  std::unordered_map<uint64_t, size_t> m_held;
  std::vector<std::pair<std::string, uint64_t>> m_pending;
  std::set<std::string> m_pendingPaths;
};
