/*
 * Keeps the parent, child and sibling links of a tree's nodes and composes their paths. Link
 * appends a node to its parent, Unlink takes it out again, and Clear empties the children before
 * the node itself.
 */
#include "platform/sdemp/CDempResource.h"

void CDempResource::Link(CDempResource* aParent, const std::string& aName) {
  m_name = aName;
  m_parent = aParent;
  if (!aParent) {
    m_path = "/";
    return;
  }
  // The root's own path "/" is left out, so its child is "/a" and not "//a"; a child of that is
  // "/a/b".
  m_path = (aParent->m_parent ? aParent->m_path : std::string()) + "/" + aName;
  m_prev = aParent->m_lastChild;
  if (m_prev)
    m_prev->m_next = this;
  else
    aParent->m_firstChild = this;
  aParent->m_lastChild = this;
  ++aParent->m_childCount;
}

void CDempResource::Unlink() {
  if (m_parent) {
    if (m_prev)
      m_prev->m_next = m_next;
    else
      m_parent->m_firstChild = m_next;
    if (m_next)
      m_next->m_prev = m_prev;
    else
      m_parent->m_lastChild = m_prev;
    --m_parent->m_childCount;
  }
  m_parent = m_next = m_prev = nullptr;
}

void CDempResource::Clear() {
  ClearChildren();
  Unlink();
  m_name.clear();
  m_path.clear();
  m_firstChild = m_lastChild = nullptr;
  m_childCount = 0;
}

void CDempResource::ClearChildren() {
  // Clear unlinks the child, which moves m_firstChild on and so ends the loop.
  while (CDempResource* child = m_firstChild) {
    child->Clear();
    delete child;
  }
}

CDempResource* CDempResource::GetRoot() {
  CDempResource* node = this;
  while (node->m_parent) node = node->m_parent;
  return node;
}

CDempResource* CDempResource::FindChild(const std::string& aName) const {
  for (CDempResource* child = m_firstChild; child; child = child->m_next)
    if (child->m_name == aName) return child;
  return nullptr;
}
