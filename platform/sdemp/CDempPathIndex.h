#pragma once
// Finds a tree node by its full path. Removed nodes leave the index, so a tree that sees many
// distinct paths come and go keeps only its live ones.

#include <cstdint>
#include <string>
#include <unordered_map>

struct CDempPathHash {
  size_t operator()(const std::string& aPath) const {
    uint32_t h = 0;
    for (char c : aPath) {
      if (c == '\0') break;
      h = h * 131 + static_cast<uint32_t>(static_cast<int8_t>(c));
    }
    return h & 0x7FFFFFFF;
  }
};

template <class Node>
class CDempPathIndex {
 public:
  CDempPathIndex() { m_map.reserve(100); }
  Node* Find(const std::string& aPath) const {
    auto found = m_map.find(aPath);
    return found == m_map.end() ? nullptr : found->second;
  }
  void Set(const std::string& aPath, Node* aNode) { m_map[aPath] = aNode; }
  void Erase(const std::string& aPath, const Node* aNode) {
    auto found = m_map.find(aPath);
    if (found != m_map.end() && found->second == aNode) m_map.erase(found);
  }
  void Reserve(size_t aCount) { m_map.reserve(aCount); }
  size_t Size() const { return m_map.size(); }

 private:
  std::unordered_map<std::string, Node*, CDempPathHash> m_map;
};
