/*
 * Turns a name into one shared pointer. Lookup trims the name, tries the built-in tokens of the
 * same length without a lock, and only then takes the mutex to search or extend the set of added
 * ones. The built-in groups are filled once, in the constructor, from the two arrays below.
 */
#include "platform/network/RtHttpAtomList.h"

#include <strings.h>

#include <cstring>

#include "platform/network/RtLog.h"

namespace {
using A = CRtHttpAtomList;
constexpr CRtHttpAtom kHeaderNames[] = {
    A::Accept, A::Accept_Charset, A::Accept_Encoding, A::Accept_Language, A::Accept_Ranges, A::Age, A::Allow,
    A::Authentication, A::Authorization, A::Cache_Control, A::Connection, A::Content_Base, A::Content_Encoding,
    A::Content_Language, A::Content_Length, A::Content_Location, A::Content_MD5, A::Content_Range,
    A::Content_Transfer_Encoding, A::Content_Type, A::Date, A::Derived_From, A::Etag, A::Expect, A::Expires,
    A::From, A::Forwarded, A::Host, A::If_Match, A::If_Match_Any, A::If_Modified_Since, A::If_None_Match,
    A::If_None_Match_Any, A::If_Range, A::If_Unmodified_Since, A::Keep_Alive, A::Last_Modified, A::Link,
    A::Location, A::Max_Forwards, A::Message_Id, A::Mime, A::Pragma, A::Vary, A::Proxy_Authenticate,
    A::Proxy_Authorization, A::Proxy_Connection, A::Range, A::Referer, A::Retry_After, A::Server, A::TE, A::Title,
    A::Trailer, A::Transfer_Encoding, A::Upgrade, A::URI, A::User_Agent, A::Version, A::Warning,
    A::WWW_Authenticate, A::Set_Cookie, A::Cookie, A::Content_Disposition};
// IsMethod searches this same array, so a method listed here is both found by Lookup and
// recognised as a method.
constexpr CRtHttpAtom kMethods[] = {A::Options, A::Head, A::Post,  A::Put,     A::Get,
                                    A::Index,   A::Delete, A::Trace, A::Connect, A::M_Post};
}  // namespace

bool CRtHttpAtomList::CaseLess::operator()(CRtHttpAtom aLeft, CRtHttpAtom aRight) const {
  return strcasecmp(aLeft, aRight) < 0;
}

CRtHttpAtomList* CRtHttpAtomList::Instance() {
  // Parsers run on every thread, also before the thread manager exists (fuzzers, benchmarks).
  static CRtHttpAtomList table;
  return &table;
}

CRtHttpAtomList::CRtHttpAtomList() {
  RT_LOG_DEBUG("CRtHttpAtomList::CRtHttpAtomList" << " this=" << static_cast<const void*>(this));
  // The length is the index, so no built-in text may be longer than kLongestBuiltIn;
  // Content-Transfer-Encoding, the longest, has 25 characters.
  for (CRtHttpAtom atom : kHeaderNames) m_builtIn[std::strlen(atom)].push_back(atom);
  for (CRtHttpAtom atom : kMethods) m_builtIn[std::strlen(atom)].push_back(atom);
}

CRtHttpAtom CRtHttpAtomList::FindBuiltIn(std::string_view aName) const {
  if (aName.size() > kLongestBuiltIn) return nullptr;
  // The lengths are equal, so a NUL in the name is a difference, never an early end.
  for (CRtHttpAtom atom : m_builtIn[aName.size()]) {
    if (strncasecmp(atom, aName.data(), aName.size()) == 0) return atom;
  }
  return nullptr;
}

CRtHttpAtomList::~CRtHttpAtomList() {
  for (char* text : m_added) delete[] text;
}

CRtHttpAtom CRtHttpAtomList::Lookup(std::string_view aName, bool aAdd) {
  size_t first = aName.find_first_not_of(' ');
  std::string_view name = first == std::string_view::npos ? std::string_view() : aName.substr(first);
  // For a name of spaces only, find_last_not_of gives npos, and npos + 1 is 0, so the name stays
  // empty and is rejected below.
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  RT_ASSERTE_RETURN(!name.empty(), nullptr);
  if (CRtHttpAtom atom = FindBuiltIn(name)) return atom;
  CRtString text(name);
  CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
  auto found = m_atoms.find(text.c_str());
  // The spelling added first is kept: after "X-Foo" was added, "x-foo" returns the pointer to
  // "X-Foo".
  if (found != m_atoms.end()) return *found;
  if (!aAdd) return nullptr;
  // The set holds bare pointers and compares their texts, so each needs a copy that outlives the
  // local string.
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  m_added.push_back(copy);
  m_atoms.insert(copy);
  return copy;
}

bool CRtHttpAtomList::IsMethod(CRtHttpAtom aAtom) {
  // Compares addresses, so the argument must be a token of this table; an equal text stored
  // elsewhere gives false.
  for (CRtHttpAtom method : kMethods) {
    if (method == aAtom) return true;
  }
  return false;
}
