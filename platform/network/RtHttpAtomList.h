#pragma once
// The process-wide table of HTTP tokens: every header name, method and URL scheme the HTTP code
// handles is one pointer, compared by pointer and never by text. Names received from peers are
// looked up without adding, so a peer cannot make the table grow.

#include <set>
#include <string_view>
#include <vector>

#include "platform/network/RtMutex.h"
#include "platform/network/RtString.h"

using CRtHttpAtom = const char*;

class CRtHttpAtomList {
 public:
  static CRtHttpAtomList* Instance();

  // The token of the name (spaces around it ignored, case ignored); a new token when the name is
  // unknown and aAdd is set, else null.
  CRtHttpAtom Lookup(std::string_view aName, bool aAdd);
  // True for the ten built-in methods.
  static bool IsMethod(CRtHttpAtom aAtom);

  // Every token below is an inline array: one address in the whole program.
  // Schemes (used by pointer, not in the set).
  static constexpr char Http[] = "http";
  static constexpr char Https[] = "https";
  static constexpr char File[] = "file";
  // Header names.
  static constexpr char Accept[] = "Accept";
  static constexpr char Accept_Charset[] = "Accept-Charset";
  static constexpr char Accept_Encoding[] = "Accept-Encoding";
  static constexpr char Accept_Language[] = "Accept-Language";
  static constexpr char Accept_Ranges[] = "Accept-Ranges";
  static constexpr char Age[] = "Age";
  static constexpr char Allow[] = "Allow";
  static constexpr char Authentication[] = "Authentication";
  static constexpr char Authorization[] = "Authorization";
  static constexpr char Cache_Control[] = "Cache-Control";
  static constexpr char Connection[] = "Connection";
  static constexpr char Content_Base[] = "Content-Base";
  static constexpr char Content_Encoding[] = "Content-Encoding";
  static constexpr char Content_Language[] = "Content-Language";
  static constexpr char Content_Length[] = "Content-Length";
  static constexpr char Content_Location[] = "Content-Location";
  static constexpr char Content_MD5[] = "Content-MD5";
  static constexpr char Content_Range[] = "Content-Range";
  static constexpr char Content_Transfer_Encoding[] = "Content-Transfer-Encoding";
  static constexpr char Content_Type[] = "Content-Type";
  static constexpr char Date[] = "Date";
  static constexpr char Derived_From[] = "Derived-From";
  static constexpr char Etag[] = "Etag";
  static constexpr char Expect[] = "Expect";
  static constexpr char Expires[] = "Expires";
  static constexpr char From[] = "From";
  static constexpr char Forwarded[] = "Forwarded";
  static constexpr char Host[] = "Host";
  static constexpr char If_Match[] = "If-Match";
  static constexpr char If_Match_Any[] = "If-Match-Any";
  static constexpr char If_Modified_Since[] = "If-Modified-Since";
  static constexpr char If_None_Match[] = "If-None-Match";
  static constexpr char If_None_Match_Any[] = "If-None-Match-Any";
  static constexpr char If_Range[] = "If-Range";
  static constexpr char If_Unmodified_Since[] = "If-Unmodified-Since";
  static constexpr char Keep_Alive[] = "Keep-Alive";
  static constexpr char Last_Modified[] = "Last-Modified";
  static constexpr char Link[] = "Link";
  static constexpr char Location[] = "Location";
  static constexpr char Max_Forwards[] = "Max-Forwards";
  static constexpr char Message_Id[] = "Message-Id";
  static constexpr char Mime[] = "Mime";
  static constexpr char Pragma[] = "Pragma";
  static constexpr char Vary[] = "Vary";
  static constexpr char Proxy_Authenticate[] = "Proxy-Authenticate";
  static constexpr char Proxy_Authorization[] = "Proxy-Authorization";
  static constexpr char Proxy_Connection[] = "Proxy-Connection";
  static constexpr char Range[] = "Range";
  static constexpr char Referer[] = "Referer";
  static constexpr char Retry_After[] = "Retry-After";
  static constexpr char Server[] = "Server";
  static constexpr char TE[] = "TE";
  static constexpr char Title[] = "Title";
  static constexpr char Trailer[] = "Trailer";
  static constexpr char Transfer_Encoding[] = "Transfer-Encoding";
  static constexpr char Upgrade[] = "Upgrade";
  static constexpr char URI[] = "URI";
  static constexpr char User_Agent[] = "User-Agent";
  static constexpr char Version[] = "Version";
  static constexpr char Warning[] = "Warning";
  static constexpr char WWW_Authenticate[] = "WWW-Authenticate";
  static constexpr char Set_Cookie[] = "Set-Cookie";
  static constexpr char Cookie[] = "Cookie";
  static constexpr char Content_Disposition[] = "Content-Disposition";
  // Methods.
  static constexpr char Options[] = "OPTIONS";
  static constexpr char Head[] = "HEAD";
  static constexpr char Post[] = "POST";
  static constexpr char Put[] = "PUT";
  static constexpr char Get[] = "GET";
  static constexpr char Index[] = "INDEX";
  static constexpr char Delete[] = "DELETE";
  static constexpr char Trace[] = "TRACE";
  static constexpr char Connect[] = "CONNECT";
  static constexpr char M_Post[] = "M-POST";

  ~CRtHttpAtomList();

 private:
  struct CaseLess {
    bool operator()(CRtHttpAtom aLeft, CRtHttpAtom aRight) const;
  };

  CRtHttpAtomList();
  // The built-in tokens by the length of their text; never changed after construction, so
  // they are found without the lock.
  static constexpr size_t kLongestBuiltIn = 32;
  CRtHttpAtom FindBuiltIn(std::string_view aName) const;

  std::vector<CRtHttpAtom> m_builtIn[kLongestBuiltIn + 1];
  CRtMutexThread m_mutex;
  // Tokens added at run time.
  std::set<CRtHttpAtom, CaseLess> m_atoms;
  // Texts of the tokens added at run time, freed with the table.
  std::vector<char*> m_added;
};
