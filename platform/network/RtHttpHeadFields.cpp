/*
 * Stores header fields in a vector whose first m_nCount entries are live and whose remaining
 * entries are spare slots that Add fills again. Lookups walk the live entries in order, comparing
 * a small key before the letters. Add and Erase can move entries, so pointers from Find should not
 * be kept across them.
 */
#include "platform/network/RtHttpHeadFields.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// Field names are ASCII tokens: their case is folded without the locale.
char LowerAscii(char aChar) { return aChar >= 'A' && aChar <= 'Z' ? static_cast<char>(aChar + ('a' - 'A')) : aChar; }

// The length and the first and last letters of a name: names whose keys differ differ, and
// comparing keys spares comparing the letters of most names.
uint32_t NameKey(std::string_view aName) {
  if (aName.empty()) return 0;
  // "Host" gives 0x00046874: length 4, then 'h' and 't'. Different names can share a key, so
  // SameName still has to decide.
  return static_cast<uint32_t>(aName.size() << 16) | static_cast<uint32_t>(LowerAscii(aName.front())) << 8 |
         static_cast<unsigned char>(LowerAscii(aName.back()));
}

// Names mostly come spelt alike: a letter is folded only where the two differ.
bool SameName(std::string_view aName, std::string_view aOther) {
  if (aName.size() != aOther.size()) return false;
  for (size_t i = 0; i < aName.size(); ++i) {
    if (aName[i] != aOther[i] && LowerAscii(aName[i]) != LowerAscii(aOther[i])) return false;
  }
  return true;
}
}  // namespace

CRtHttpHeadFields::CRtHttpHeadFields(const CRtHttpHeadFields& aOther)
    : m_Fields(aOther.begin(), aOther.end()), m_nCount(aOther.m_nCount) {}

CRtHttpHeadFields& CRtHttpHeadFields::operator=(const CRtHttpHeadFields& aOther) {
  if (this != &aOther) {
    m_Fields.assign(aOther.begin(), aOther.end());
    m_nCount = aOther.m_nCount;
  }
  return *this;
}

CRtHttpHeadFields::Field* CRtHttpHeadFields::Find(CRtHttpAtom aAtom) {
  return const_cast<Field*>(std::as_const(*this).Find(aAtom));
}

// aAtom must not be null, or it would match the first received field. The token's text and key are
// worked out only once a received field turns up.
const CRtHttpHeadFields::Field* CRtHttpHeadFields::Find(CRtHttpAtom aAtom) const {
  std::string_view text;
  uint32_t key = 0;
  for (const Field& field : *this) {
    if (field.atom == aAtom) return &field;
    if (field.atom) continue;
    if (!text.data()) {
      text = aAtom;
      key = NameKey(text);
    }
    if (field.nameKey == key && SameName(field.Name(), text)) return &field;
  }
  return nullptr;
}

CRtHttpHeadFields::Field* CRtHttpHeadFields::Find(std::string_view aName) {
  return const_cast<Field*>(std::as_const(*this).Find(aName));
}

const CRtHttpHeadFields::Field* CRtHttpHeadFields::Find(std::string_view aName) const {
  const uint32_t key = NameKey(aName);
  for (const Field& field : *this) {
    if (field.nameKey == key && SameName(field.Name(), aName)) return &field;
  }
  return nullptr;
}

CRtHttpHeadFields::Field& CRtHttpHeadFields::Add(CRtHttpAtom aAtom, std::string_view aName, std::string_view aValue) {
  // Grows the vector only when no spare slot is left.
  if (m_nCount == m_Fields.size()) m_Fields.emplace_back();
  Field& field = m_Fields[m_nCount++];
  field.atom = aAtom;
  // A set field leaves its name empty, as Name() reads the token's text instead.
  field.name.assign(aAtom ? std::string_view() : aName);
  field.nameLength = aName.size();
  field.nameKey = NameKey(aName);
  field.value.assign(aValue);
  return field;
}

void CRtHttpHeadFields::Erase(const Field& aField) {
  Field* at = begin() + (&aField - begin());
  // Moves the erased field behind the last live one, keeping the others in order and its buffers
  // for reuse: A, B, C without B becomes A, C, then B as a spare.
  std::rotate(at, at + 1, end());
  LetGoOfLongTexts(m_Fields[--m_nCount]);
}

void CRtHttpHeadFields::Clear() {
  for (Field& field : *this) LetGoOfLongTexts(field);
  m_nCount = 0;
}

void CRtHttpHeadFields::LetGoOfLongTexts(Field& aField) {
  // Swapping with a fresh string frees the buffer, which emptying the text need not do.
  if (aField.name.capacity() > kKeptTextCapacity) CRtString().swap(aField.name);
  if (aField.value.capacity() > kKeptTextCapacity) CRtString().swap(aField.value);
}
