#pragma once
// The fields of one HTTP head in their order, found by token or by name. A cleared field keeps the
// room of its texts for the next head's fields, so that a channel reading head after head does not
// allocate for each; a copy takes the head's own fields alone.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/network/RtHttpAtomList.h"
#include "platform/network/RtString.h"

class CRtHttpHeadFields {
 public:
  struct Field {
    CRtHttpAtom atom = nullptr;  // the token of a field set here; null for a received field
    CRtString name;              // the name of a received field, as the peer spelt it
    CRtString value;
    size_t nameLength = 0;  // of the token's text or of the name
    uint32_t nameKey = 0;   // compared before the name's letters
    std::string_view Name() const { return {atom ? atom : name.data(), nameLength}; }
  };

  CRtHttpHeadFields() = default;
  CRtHttpHeadFields(const CRtHttpHeadFields& aOther);
  CRtHttpHeadFields& operator=(const CRtHttpHeadFields& aOther);
  CRtHttpHeadFields(CRtHttpHeadFields&&) = default;
  CRtHttpHeadFields& operator=(CRtHttpHeadFields&&) = default;

  Field* begin() { return m_Fields.data(); }
  Field* end() { return m_Fields.data() + m_nCount; }
  const Field* begin() const { return m_Fields.data(); }
  const Field* end() const { return m_Fields.data() + m_nCount; }
  size_t size() const { return m_nCount; }
  Field& operator[](size_t aIndex) { return m_Fields[aIndex]; }

  // A field set here matches its token alone; a received one matches a token by its text.
  Field* Find(CRtHttpAtom aAtom);
  const Field* Find(CRtHttpAtom aAtom) const;
  // Case ignored, compared by the whole length: a name asked for may hold any byte.
  Field* Find(std::string_view aName);
  const Field* Find(std::string_view aName) const;

  // A set field with its token (aName its text), or a received one (aAtom null), added at the end.
  Field& Add(CRtHttpAtom aAtom, std::string_view aName, std::string_view aValue);
  void Erase(const Field& aField);
  void Clear();

 private:
  // A cleared field keeps texts with room for at most this many bytes; longer ones are let go.
  static constexpr size_t kKeptTextCapacity = 256;

  static void LetGoOfLongTexts(Field& aField);

  std::vector<Field> m_Fields;  // the head's fields, then cleared ones kept for their room
  size_t m_nCount = 0;
};
