#pragma once
// One request of an HTTP client channel, kept from the moment its user sends it until its answer
// has reached the user: its own head and body (to be written again after a challenge or on a new
// connection), where it stands, the credentials it carried, and its answer while an answer to an
// earlier request is still awaited.

#include <cstdint>
#include <utility>

#include "platform/network/RtHttpRequestHead.h"
#include "platform/network/RtHttpResponseHead.h"
#include "platform/network/RtHttpFieldList.h"
#include "platform/network/RtString.h"

class CRtHttpClientRequest {
 public:
  enum class State {
    kUnsent,    // waits for a connection that carries it (again)
    kWritten,   // on the current connection; its answer comes in the order of writing
    kAnswered,  // its answer is in and waits behind the answer to an earlier request
    kFailed,    // its connection ended with its fate unknown: reported failed in its turn, never sent again
  };

  // What the request carried for one destination (the proxy's or the server's credentials).
  struct Credentials {
    // How many sets of credentials the channel had made for the destination when the request
    // was written: a challenge to an older request says nothing of the newer credentials.
    uint32_t epoch = 0;
    // The credentials were made again from a challenge answered before (Digest, next nonce count).
    bool renewed = false;
    // The credentials in the head were made for this request's own challenge: written as they are.
    bool madeForIt = false;
  };

  CRtHttpClientRequest(const CRtHttpRequestHead& aHead, CRtString aBody)
      : m_Head(aHead), m_strBody(std::move(aBody)), m_nHeadBytes(m_Head.Flatten().size()) {}

  CRtHttpRequestHead& Head() { return m_Head; }
  const CRtHttpRequestHead& Head() const { return m_Head; }
  CRtHttpAtom Method() const { return m_Head.GetMethod(); }
  const CRtString& Body() const { return m_strBody; }
  // A body written after its head (one head, several sends) belongs to the request too.
  void AppendBody(const CRtString& aMore) { m_strBody += aMore; }
  // The head with its blank line, as it goes out.
  CRtString HeadText() const { return m_Head.Flatten() + "\r\n"; }
  // What the record keeps of its request, as it counts against the channel's bound: the body, and
  // the head as it was made.
  size_t KeptBytes() const { return m_nHeadBytes + m_strBody.size(); }

  // Methods a server may see twice with the same effect as once.
  bool IsIdempotent() const {
    using A = CRtHttpAtomList;
    CRtHttpAtom method = Method();
    return method == A::Get || method == A::Head || method == A::Put || method == A::Delete ||
           method == A::Options || method == A::Trace;
  }
  // The request itself asks that the connection close after its answer.
  bool AsksToClose() const {
    CRtString connection;
    return m_Head.GetHeader(CRtHttpAtomList::Connection, connection) && CRtHttpFieldList::HasToken(connection, "close");
  }
  // The request asks the connection to switch to another protocol.
  bool AsksToSwitchProtocols() const {
    CRtString upgrade;
    return m_Head.GetHeader(CRtHttpAtomList::Upgrade, upgrade) && !upgrade.empty();
  }

  State GetState() const { return m_State; }
  void SetState(State aState) { m_State = aState; }
  Credentials& CredentialsFor(bool aServer) { return m_Credentials[aServer ? 1 : 0]; }

  // Keeps the answer until the answers before it have reached the user.
  void HoldAnswer(const CRtHttpResponseHead& aHead, CRtString aBody) {
    m_AnswerHead = aHead;
    m_strAnswerBody = std::move(aBody);
    m_State = State::kAnswered;
  }
  const CRtHttpResponseHead& HeldHead() const { return m_AnswerHead; }
  CRtString TakeHeldBody() { return std::move(m_strAnswerBody); }

  // A challenge that called the nonce stale was answered for this request already.
  bool m_bStaleNonceAnswered = false;
  // The request went again on a new connection after its connection ended unannounced.
  bool m_bResentAfterClose = false;

 private:
  CRtHttpRequestHead m_Head;
  CRtString m_strBody;
  size_t m_nHeadBytes;
  State m_State = State::kUnsent;
  Credentials m_Credentials[2];
  CRtHttpResponseHead m_AnswerHead;
  CRtString m_strAnswerBody;
};
