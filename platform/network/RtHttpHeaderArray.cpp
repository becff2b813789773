#include "platform/network/RtHttpHeaderArray.h"

#include <cstdlib>
#include <cstring>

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

bool IsBlank(char aChar) { return aChar == ' ' || aChar == '\t'; }

// Without the spaces and tabs around it: a folded line's continuation.
std::string_view WithoutBlanks(std::string_view aText) {
  while (!aText.empty() && IsBlank(aText.front())) aText.remove_prefix(1);
  while (!aText.empty() && IsBlank(aText.back())) aText.remove_suffix(1);
  return aText;
}
}  // namespace

void CRtHttpHeaderArray::SetField(CRtHttpAtom aAtom, std::string_view aValue) {
  CRtHttpHeadFields::Field* field = m_Headers.Find(aAtom);
  if (aValue.empty()) {
    if (field) m_Headers.Erase(*field);
  } else if (field) {
    JoinValue(*field, aAtom, aValue);
  } else {
    m_Headers.Add(aAtom, aAtom, aValue);
  }
}

size_t CRtHttpHeaderArray::SetReceivedField(std::string_view aName, std::string_view aValue) {
  CRtHttpHeadFields::Field* field = m_Headers.Find(aName);
  if (!field) {
    m_Headers.Add(nullptr, aName, aValue);
    return m_Headers.size() - 1;
  }
  CRtHttpAtom atom = field->atom ? field->atom : CRtHttpAtomList::Instance()->Lookup(aName, false);
  if (atom == A::Host) m_bHostRepeated = true;
  JoinValue(*field, atom, aValue);
  return static_cast<size_t>(field - m_Headers.begin());
}

void CRtHttpHeaderArray::JoinValue(CRtHttpHeadFields::Field& aField, CRtHttpAtom aAtom, std::string_view aValue) {
  if (IsSingleValued(aAtom)) {
    if (aAtom == A::Content_Length && aField.value != aValue) m_bContentLengthConflict = true;
    aField.value.assign(aValue);
  } else {
    aField.value += Joiner(aAtom);
    aField.value += aValue;
  }
}

bool CRtHttpHeaderArray::SetHeader(CRtHttpAtom aAtom, const CRtString& aValue) {
  RT_ASSERTE_RETURN(aAtom, true);
  SetField(aAtom, Trimmed(aValue));
  return true;
}

bool CRtHttpHeaderArray::GetHeader(CRtHttpAtom aAtom, CRtString& aValue) const {
  if (!aAtom) return false;
  const CRtHttpHeadFields::Field* field = m_Headers.Find(aAtom);
  if (!field) return false;
  aValue = field->value;
  return true;
}

bool CRtHttpHeaderArray::GetHeader(const CRtString& aName, CRtString& aValue) const {
  const CRtHttpHeadFields::Field* field = m_Headers.Find(Trimmed(aName));
  if (!field) return false;
  aValue = field->value;
  return true;
}

bool CRtHttpHeaderArray::ParseHeaderLine(std::string_view aLine) {
  // The name is what stands before the colon; one that is empty or holds a space or tab is none,
  // as another reader might take the text before the blank for the name.
  size_t colon = 0;
  while (colon < aLine.size() && aLine[colon] != ':' && !IsBlank(aLine[colon])) ++colon;
  const std::string_view name = aLine.substr(0, colon);
  if (colon == aLine.size() || aLine[colon] != ':' || name.empty()) {
    RT_LOG_WARN("CRtHttpHeaderArray::ParseHeaderLine, no field. aLine=" << CRtString(aLine.substr(0, 64))
                                                                        << " this=" << static_cast<const void*>(this));
    return false;
  }
  m_nLastReceivedField = SetReceivedField(name, Trimmed(aLine.substr(colon + 1)));
  return true;
}

// An obsolete folded line continues the value of the field before it, joined by a space as a
// recipient of an answer must read it; a request that holds one is refused by its reader.
bool CRtHttpHeaderArray::ParseFoldedLine(std::string_view aLine) {
  m_bFoldedLine = true;
  if (m_nLastReceivedField >= m_Headers.size()) return false;
  const std::string_view continuation = WithoutBlanks(aLine);
  CRtString& value = m_Headers[m_nLastReceivedField].value;
  if (!value.empty() && !continuation.empty()) value += ' ';
  value += continuation;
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
  if (std::memchr(line.data(), '\r', line.size()) || std::memchr(line.data(), '\0', line.size())) {
    RT_LOG_ERROR("CRtHttpHeaderArray::ParseLine, CR or NUL within a line. this=" << static_cast<const void*>(this));
    m_bStrayByte = true;
    return false;
  }
  if (!line.empty()) {
    if (!m_bHaveFirstLine) {
      if (!ParseFirstLine_t(line)) return false;
      m_bHaveFirstLine = true;
      return true;
    }
    // A line that is no field is not dropped unseen: the head's reader refuses the message, since
    // another reader may take the line for a field that frames it.
    if (!(IsBlank(line.front()) ? ParseFoldedLine(line) : ParseHeaderLine(line))) m_bMalformedFieldLine = true;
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
  for (const CRtHttpHeadFields::Field& field : m_Headers) {
    aText += field.Name();
    aText += ": ";
    aText += field.value;
    aText += "\r\n";
  }
}

void CRtHttpHeaderArray::Clear() {
  m_Headers.Clear();
  m_bHaveAllHeaders = false;
  m_bHaveFirstLine = false;
  m_nLines = 0;
  m_bContentLengthConflict = false;
  m_bFoldedLine = false;
  m_bMalformedFieldLine = false;
  m_bStrayByte = false;
  m_bHostRepeated = false;
  m_nRefusalStatus = 0;
  m_nLastReceivedField = kNoField;
}

bool CRtHttpHeaderArray::ParseFirstLine_t(std::string_view) {
  RT_ASSERTE(!"CRtHttpHeaderArray::ParseFirstLine_t");
  return false;
}
