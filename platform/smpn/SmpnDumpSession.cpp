/*
 * Serves a few read-only HTML pages over HTTP to one client at a time. Start opens the listener,
 * OnServerCreation puts a new connection in place of the previous one, and OnReceive picks the
 * page by the request path, lets the sink append its part and sends the result. A method other
 * than GET or an unknown path ends with the client dropped. Stop deletes the session, so nothing
 * may use it afterwards.
 */
#include "platform/smpn/SmpnDumpSession.h"

#include <cstdlib>

#include "platform/network/RtChannelManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"

namespace {
constexpr const char* kStat = "/stat";
// The closing "=" of these routes is where AfterEquals cuts, and only the first one counts:
// "/sdemptree=a=b" gives the name "a=b".
constexpr const char* kTree = "/sdemptree=";
constexpr const char* kTable = "/sdemptbl=";
constexpr const char* kConn = "/sdempconn=";

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const CRtString& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The text after the first "=".
CRtString AfterEquals(const CRtString& path) { return path.substr(path.find('=') + 1); }

// The name stands inside a quoted attribute, where a bare quotation mark would end the link early.
// The route and the label are written as they are, so they must be fixed texts.
CRtString Link(const char* route, const CRtString& name, const char* label) {
  return "<a href=\"" + CRtString(route) + HtmlEscape(name) + "\">" + label + "</a>";
}
}  // namespace

CRtString HtmlEscape(const CRtString& text) {
  CRtString escaped;
  escaped.reserve(text.size());
  // One pass over the source text keeps the "&" of a reference just written from being escaped
  // again: "a<b&" becomes "a&lt;b&amp;".
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

CSmpnDumpSession::~CSmpnDumpSession() = default;

RtResult CSmpnDumpSession::Start(const CRtString& ip, uint16_t port, ISmpnDumpSessionSink* sink) {
  // A set sink_ is the mark of a started session, so it is assigned only after the arguments have
  // passed.
  RT_ASSERTE_RETURN(!sink_, RT_ERROR_ALREADY_INITIALIZED);
  RT_ASSERTE_RETURN(!ip.empty(), RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(port, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(sink, RT_ERROR_INVALID_ARG);
  sink_ = sink;
  if (m_acceptor.Get()) m_acceptor->StopListen(RT_OK);
  m_acceptor = nullptr;
  CRtChannelManager::Instance()->CreateChannelHttpServerAcceptor(m_acceptor);
  RT_ASSERTE_RETURN(m_acceptor.Get(), RT_ERROR_FAILURE);
  return m_acceptor->StartListen(this, CRtInetAddr(ip.c_str(), port));
}

RtResult CSmpnDumpSession::Stop() {
  sink_ = nullptr;
  if (m_acceptor.Get()) m_acceptor->StopListen(RT_OK);
  m_acceptor = nullptr;
  if (client_.Get()) client_->Disconnect(RT_OK);
  client_ = nullptr;
  // The object must come from new, and this must stay the last use of it: the return below touches
  // no member.
  delete this;
  return RT_OK;
}

void CSmpnDumpSession::OnServerCreation(IRtChannelHttpServer* aServer) {
  if (client_.Get()) client_->Disconnect(RT_OK);
  client_ = aServer;
  if (client_.Get()) client_->OpenWithSink(this);
}

// Leaves the body element open; whoever builds the page closes it after the sink has written its
// part.
void CSmpnDumpSession::AppendPageTop(CRtString& html) {
  html += "<html><head><title>Server Info</title><style>body,table,td { font-family: \"Courier New\"; "
          "font-size: 14px; }</style></head><body>\r\n";
  html += "<h2 style=\"text-align:center\">Server Information</h2>\n";
}

// The current page is shown in bold, the others as links that carry the same name on.
void CSmpnDumpSession::AppendPageHead(CRtString& html, const CRtString& name, Item current) {
  // The name comes from the request: it is escaped wherever the page shows it.
  AppendPageTop(html);
  html += "<h3>Meeting Info of " + HtmlEscape(name) + ":</h3>";
  html += "<a href=\"" + CRtString(kStat) + "\">Home</a> | ";
  html += current == Item::Peer ? "<b>Sdem Peer</b>" : Link(kConn, name, "Sdemp Peer");
  html += " | ";
  html += current == Item::Tree ? "<b>Sdemp Tree</b>" : Link(kTree, name, "Sdemp Tree");
  html += " | ";
  html += current == Item::Table ? "<b>Sdemp Table</b>" : Link(kTable, name, "Sdemp Table");
  html += "<br><br>";
}

void CSmpnDumpSession::DumpSdempConn(CRtString& html, const CRtString& param, uint32_t number) {
  AppendPageHead(html, param, Item::Peer);
  if (sink_) sink_->OnDumpSdempConn(html, param, number);
  html += "</body>\r\n";
}

void CSmpnDumpSession::OnReceive(CRtMessageBlock&, IRtTransport*) {
  if (!client_.Get()) {
    RtLogAssertFailed(__FILE__, __LINE__, "client_");
    return;
  }
  CRtString method;
  client_->GetRequestMethod(method);
  if (method != "GET") {
    RtLogAssertFailed(__FILE__, __LINE__, "msg==\"GET\"");
    RefuseMethod();
    return;
  }
  CRtString path;
  client_->GetRequestPath(path);
  CRtString html;
  if (path == kStat) {
    DumpStat(html);
  } else if (StartsWith(path, kTree) || StartsWith(path, kTable)) {
    const bool tree = StartsWith(path, kTree);
    const CRtString name = AfterEquals(path);
    AppendPageHead(html, name, tree ? Item::Tree : Item::Table);
    if (sink_ && tree) sink_->OnDumpSdempTree(html, name);
    if (sink_ && !tree) sink_->OnDumpSdempTable(html, name);
    html += "</body>\r\n";
  } else if (StartsWith(path, kConn)) {
    const CRtString param = AfterEquals(path);
    const size_t colon = param.find(':');
    // The number follows the first colon: "/sdempconn=abc:12" gives the parameter "abc:12" and the
    // number 12. Without a colon the whole parameter is read, so "12" gives 12 and "abc" gives 0.
    const CRtString digits = colon == CRtString::npos ? param : param.substr(colon + 1);
    DumpSdempConn(html, param, uint32_t(std::strtoul(digits.c_str(), nullptr, 10)));
  } else {
    RT_LOG_ERROR("[SMPN]" << "CSmpnDumpSession::OnReceive, read event, unknow command, " << path);
    DropClient();
    return;
  }
  SendPage(html);
}

void CSmpnDumpSession::RefuseMethod() {
  // The pages are read only: the client hears that, as from a channel nobody serves, instead of
  // waiting on an open connection.
  client_->SetResponseStatus(501, "Not Implemented");
  client_->SetResponseHeader("Connection", "close");
  // The answer has to go out before DropClient, which disconnects and clears client_.
  if (RT_FAILED(client_->SendResponse())) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
  DropClient();
}

void CSmpnDumpSession::DropClient() {
  // Needs a client, which OnReceive has checked; after this call client_ is null, so callers
  // return without using it.
  client_->Disconnect(RT_OK);
  client_ = nullptr;
}

void CSmpnDumpSession::SendPage(CRtString& html) {
  // DONT_DELETE leaves the text with html, which lives in OnReceive until the page has been handed
  // over.
  CRtMessageBlock body(uint32_t(html.size()), html.data(), CRtMessageBlock::DONT_DELETE, uint32_t(html.size()));
  if (RT_FAILED(client_->AppendResponseData(body))) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
  if (RT_FAILED(client_->SendResponse())) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
}

// A page goes out in one piece and nothing here waits for room to send, so such a notice is
// unexpected and only logged.
void CSmpnDumpSession::OnSend(IRtTransport*) { RtLogAssertFailed(__FILE__, __LINE__, "false"); }

void CSmpnDumpSession::OnDisconnect(RtResult aReason, IRtTransport*) {
  RT_LOG_DEBUG("[SMPN]" << "CSmpnDumpSession::OnDisconnect, Reason" << aReason << " this=" << static_cast<void*>(this));
}
