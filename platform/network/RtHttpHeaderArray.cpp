#include "platform/network/RtHttpHeaderArray.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "platform/network/RtLog.h"

namespace {
using A = CRtHttpAtomList;

// Without the spaces around it (spaces only, as the helpers of the runtime trim).
std::string_view Trimmed(std::string_view aText) {
  size_t first = aText.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string_view();
  return aText.substr(first, aText.find_last_not_of(' ') + 1 - first);
}

bool IsSingleValued(CRtHttpAtom aAtom) {
  for (CRtHttpAtom single : {A::Accept_Charset, A::Content_Type, A::Content_Length, A::User_Agent, A::Referer,
                             A::Host, A::Authorization, A::Proxy_Authorization, A::If_Modified_Since,
                             A::If_Unmodified_Since, A::From, A::Location, A::Max_Forwards}) {
    if (single == aAtom) return true;
  }
  return false;
}

// Challenges and cookies stay one per line; the channel reads them line by line.
const char* Joiner(CRtHttpAtom aAtom) {
  return aAtom == A::Set_Cookie || aAtom == A::WWW_Authenticate || aAtom == A::Proxy_Authenticate ? "\n" : ", ";
}

size_t FindSeparator(std::string_view aLine) {
  for (char separator : {':', ' ', '\t', '='}) {
    size_t at = aLine.find(separator);
    if (at != std::string_view::npos) return at;
  }
  return std::string_view::npos;
}

// Compared by their whole length: a name asked for may hold any byte.
bool SameName(std::string_view aName, std::string_view aOther) {
  if (aName.size() != aOther.size()) return false;
  for (size_t i = 0; i < aName.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(aName[i])) != std::tolower(static_cast<unsigned char>(aOther[i])))
      return false;
  }
  return true;
}
}  // namespace

CRtHttpHeaderArray::Field* CRtHttpHeaderArray::Find(CRtHttpAtom aAtom) {
  for (Field& field : m_Headers) {
    if (field.atom == aAtom || (!field.atom && SameName(field.name, aAtom))) return &field;
  }
  return nullptr;
}

const CRtHttpHeaderArray::Field* CRtHttpHeaderArray::Find(std::string_view aName) const {
  for (const Field& field : m_Headers) {
    if (SameName(field.atom ? std::string_view(field.atom) : std::string_view(field.name), aName)) return &field;
  }
  return nullptr;
}

void CRtHttpHeaderArray::SetField(CRtHttpAtom aAtom, std::string_view aName, std::string_view aValue,
                                  bool aReceived) {
  Field* field = aAtom ? Find(aAtom) : const_cast<Field*>(Find(aName));
  if (aValue.empty() && !aReceived) {
    if (field) m_Headers.erase(m_Headers.begin() + (field - m_Headers.data()));
    return;
  }
  if (!field) {
    m_Headers.push_back(Field{aAtom, aAtom ? CRtString() : CRtString(aName), CRtString(aValue)});
    return;
  }
  if (IsSingleValued(aAtom)) {
    if (aAtom == A::Content_Length && field->value != aValue) m_bContentLengthConflict = true;
    if (aAtom == A::Host && aReceived) m_bHostRepeated = true;
    field->value.assign(aValue);
    return;
  }
  field->value += Joiner(aAtom);
  field->value += aValue;
}

bool CRtHttpHeaderArray::SetHeader(CRtHttpAtom aAtom, const CRtString& aValue) {
  RT_ASSERTE_RETURN(aAtom, true);
  SetField(aAtom, std::string_view(), Trimmed(aValue));
  return true;
}

bool CRtHttpHeaderArray::GetHeader(CRtHttpAtom aAtom, CRtString& aValue) const {
  if (!aAtom) return false;
  return GetHeader(CRtString(aAtom), aValue);
}

bool CRtHttpHeaderArray::GetHeader(const CRtString& aName, CRtString& aValue) const {
  const Field* field = Find(Trimmed(aName));
  if (!field) return false;
  aValue = field->value;
  return true;
}

bool CRtHttpHeaderArray::ParseHeaderLine(std::string_view aLine) {
  size_t separator = FindSeparator(aLine);
  if (separator == std::string_view::npos || separator == 0) return true;
  std::string_view name = Trimmed(aLine.substr(0, separator));
  if (name.empty()) return true;
  // An empty field a peer sends is kept: dropping it would leave an earlier one of the same
  // name to stand, "Content-Length: 5" and then "Content-Length:" among them.
  SetField(CRtHttpAtomList::Instance()->Lookup(name, false), name, Trimmed(aLine.substr(separator + 1)), true);
  return true;
}

bool CRtHttpHeaderArray::ParseLine(std::string_view aLine) {
  if (m_bHaveAllHeaders) {
    RT_ASSERTE(!m_bHaveAllHeaders);
    return true;
  }
  if (aLine.size() < 2 || aLine.compare(aLine.size() - 2, 2, "\r\n") != 0) {
    RT_LOG_ERROR("CRtHttpHeaderArray::ParseLine, not a line. aLine=" << CRtString(aLine) << " this="
                                                                     << static_cast<const void*>(this));
    return false;
  }
  if (aLine.size() > m_nMaxLineLength || ++m_nLines > kMaxHeaderLines + 1) {
    RT_LOG_WARN("CRtHttpHeaderArray::ParseLine, head too long. line=" << static_cast<uint32_t>(aLine.size())
                                                                      << " lines=" << m_nLines
                                                                      << " this=" << static_cast<const void*>(this));
    return Refuse(m_bHaveFirstLine ? 431 : 414);
  }
  std::string_view line = aLine.substr(0, aLine.size() - 2);
  // Another reader may end a line at a lone CR or a text at a NUL, and read fields nobody sent.
  if (line.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos) {
    RT_LOG_ERROR("CRtHttpHeaderArray::ParseLine, CR or NUL within a line. this=" << static_cast<const void*>(this));
    m_bStrayByte = true;
    return false;
  }
  if (!line.empty()) {
    if (m_bHaveFirstLine && (line.front() == ' ' || line.front() == '\t')) m_bFoldedLine = true;
    if (m_bHaveFirstLine) return ParseHeaderLine(line);
    if (!ParseFirstLine_t(line)) return false;
    m_bHaveFirstLine = true;
    return true;
  }
  if (!m_bHaveFirstLine) {
    RT_LOG_ERROR("CRtHttpHeaderArray::ParseLine, no first line!" << " this=" << static_cast<const void*>(this));
    return false;
  }
  if (m_bCheckContentLength && HasValidContentLength() && GetContentLength() > m_nMaxContentLength) {
    RT_LOG_WARN("CRtHttpHeaderArray::ParseLine, content too long! length="
                << GetContentLength() << " max=" << m_nMaxContentLength << " this=" << static_cast<const void*>(this));
    return Refuse(413);
  }
  m_bHaveAllHeaders = true;
  return true;
}

bool CRtHttpHeaderArray::Refuse(int32_t aStatus) {
  m_nRefusalStatus = aStatus;
  return false;
}

bool CRtHttpHeaderArray::HasValidContentLength() const {
  CRtString value;
  if (!GetHeader(A::Content_Length, value)) return true;
  // Digits only, and small enough for the signed 32-bit length: a negative, signed or
  // non-numeric value would otherwise turn into a huge unsigned body length.
  return !m_bContentLengthConflict && !value.empty() && value.size() <= 10 &&
         value.find_first_not_of("0123456789") == CRtString::npos && std::atoll(value.c_str()) <= INT32_MAX;
}

int32_t CRtHttpHeaderArray::GetContentLength() const {
  CRtString value;
  if (!GetHeader(A::Content_Length, value)) return -1;
  return std::atoi(value.c_str());
}

void CRtHttpHeaderArray::FlattenHeaders(CRtString& aText) const {
  for (const Field& field : m_Headers) {
    aText += field.Name();
    aText += ": ";
    aText += field.value;
    aText += "\r\n";
  }
}

void CRtHttpHeaderArray::Clear() {
  m_Headers.clear();
  m_bHaveAllHeaders = false;
  m_bHaveFirstLine = false;
  m_nLines = 0;
  m_bContentLengthConflict = false;
  m_bFoldedLine = false;
  m_bStrayByte = false;
  m_bHostRepeated = false;
  m_nRefusalStatus = 0;
}

bool CRtHttpHeaderArray::ParseFirstLine_t(std::string_view) {
  RT_ASSERTE(!"CRtHttpHeaderArray::ParseFirstLine_t");
  return false;
}
