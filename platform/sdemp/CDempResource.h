#pragma once
// A node of a data tree addressed by "/"-separated paths; children keep their creation order.

#include <cstdint>
#include <string>

class CDempResource {
 public:
  CDempResource() = default;
  virtual ~CDempResource() = default;
  CDempResource(const CDempResource&) = delete;
  CDempResource& operator=(const CDempResource&) = delete;

  // Destroys the children, unlinks the node and empties its name, path and links.
  virtual void Clear();
  // Destroys every child (the base deletes them; the trees give them back to their pools).
  virtual void ClearChildren();

  // Links the node as the last child of the parent (none for a root) and composes its path.
  void Link(CDempResource* aParent, const std::string& aName);
  void Unlink();

  const std::string& GetName() const { return m_name; }
  const std::string& GetFullPath() const { return m_path; }
  CDempResource* GetParent() const { return m_parent; }
  CDempResource* GetFirstChild() const { return m_firstChild; }
  CDempResource* GetNextSibling() const { return m_next; }
  uint32_t GetChildCount() const { return m_childCount; }
  CDempResource* GetRoot();
  // The child of that name, by exact byte comparison, or null.
  CDempResource* FindChild(const std::string& aName) const;

 private:
  std::string m_name;
  std::string m_path;
  uint32_t m_childCount = 0;
  CDempResource* m_parent = nullptr;
  CDempResource* m_next = nullptr;
  CDempResource* m_prev = nullptr;
  CDempResource* m_firstChild = nullptr;
  CDempResource* m_lastChild = nullptr;
};
