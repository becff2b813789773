// What the application asks of its conference: updates of the shared tree, messages, path
// callbacks, subscriptions, buffer sizes, the server's action log and database, options.

#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CSdempClientPdu.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/sdemp_conference_client.h"

namespace {

// SendToServer returns this for a missing PDU and for one without length or buffer.
constexpr int kNoPdu = 10008;
constexpr int kNoSuchPath = 10011;
// These are bits of aFlags in SendToPeer, so 3 sets both, and kToServer then wins because it is
// tested first. The flags also travel in param_dw, where HandleMessageRequestPdu tests the owner
// bit as a plain 1, so the two values must stay in step.
constexpr uint32_t kToOwner = 1;
constexpr uint32_t kToServer = 2;
// MessageOwner turns a requestor id of this value into -1, the same answer as for a server-owned
// resource.
constexpr uint32_t kNoOwner = 0xFFFFFFFFu;

using Guard = CRtMutexGuardT<CRtMutexThreadRecursive>;

// A text of a PDU carries its length in 15 bits.
bool FitsPdu(const std::string& aText) { return aText.size() < SdempData::STRING_LEN_MAX; }

}  // namespace

// Gives -1 when no participant can be addressed, 0 when the resource is this client's own, and
// otherwise the uid by which GetPeer finds the owner. Since -1 covers both server-owned and
// ownerless resources, a caller that must tell them apart tests SDEMP_ATTRIB_SERVER_OWNED first,
// as SendToPeer does.
int64_t sdemp_conference_client::MessageOwner(const CDempResourceForConf& aNode) {
  if (aNode.GetAttrib() & SDEMP_ATTRIB_SERVER_OWNED) return -1;
  if (aNode.GetRequestorId() == kNoOwner) return -1;
  return static_cast<int64_t>(aNode.GetRequestorId());
}

// Hands the entries to ProcessOwnUpdate in list order. A failing or null entry does not stop the
// loop, and the result returned is that of the last entry.
int sdemp_conference_client::Modify(const SdempDataList& aUpdates) {
  if (!m_joinedOnce) {
    RT_LOG_ERROR("[Sdemp]" << "CDempConf::Modify,  never join before state=" << m_state
                           << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_NOT_JOINED;
  }
  // Every other state passes, while the requests further down insist on JOINED. An update made
  // while a link is still in its handshake is kept in m_waiting by SendToEveryPeer.
  if (m_state == SDEMP_CONF_STATE_JOINING || m_state == SDEMP_CONF_STATE_CLOSED) {
    RT_LOG_ERROR("[Sdemp]" << "CDempConf::Modify, invalid state=" << m_state << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_NOT_JOINED;
  }
  if (aUpdates.empty()) {
    RT_LOG_ERROR("[Sdemp]" << "CDempConf::Modify, update_list empty!" << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_INVALID_ARGUMENT;
  }
  int result = RT_OK;
  for (const SdempDataPtr& update : aUpdates)
    result = update ? ProcessOwnUpdate(update.Get()) : SDEMP_ERROR_INVALID_ARGUMENT;
  return result;
}

// Checks and stamps one update of the application, then either hands it straight to the server or
// runs it through the local tree. The caller's own record is changed on the way: uid, in and
// possibly its block are overwritten.
int sdemp_conference_client::ProcessOwnUpdate(SdempData* aUpdate) {
  // The check comes before the stamping, so a refused update returns without this method having
  // changed it.
  if (const int check = CheckParam(this, *aUpdate); check != RT_OK) return check;
  aUpdate->uid = m_myUid;
  aUpdate->in = m_dataVersion;
  if (aUpdate->action == SDEMP_ACTION_DESTROY || aUpdate->data_type == SDEMP_DATA_TYPE_MINMAX) aUpdate->SetBlock(nullptr);
  // Large video goes through the local tree, which splits it; other urgent updates skip the tree.
  const bool largeVideo =
      aUpdate->data_type == SDEMP_DATA_TYPE_VIDEO && aUpdate->GetBlockLength() > SDEMP_MAX_SMALL_PKT_LEN;
  // On this path the local tree is not changed and the application gets no resource update from
  // here. RT_OK means the update was accepted, even when there is no server peer to take it.
  if (!largeVideo && (aUpdate->attrib & SDEMP_ATTRIB_TOP_PROCESS)) {
    if (m_peer_mgr.size() != 1) RtLogAssertFailed(__FILE__, __LINE__, "m_peer_mgr.size()==1");
    if (CDempPeer* server = GetServerPeer()) server->UpdateRequest(aUpdate);
    return RT_OK;
  }
  // The tree sorts its outcome into three lists: what goes to peers, what the application hears,
  // and what goes back to the sender. Handle 0 stands for this client as the sender, so the last
  // list has to stay empty.
  SdempDataList send, notify, sendback;
  int result = RT_OK;
  if (!m_tree.HandleUpdateRequest(this, 0, false, false, {SdempDataPtr(aUpdate)}, send, notify, sendback, nullptr)) {
    result = SDEMP_ERROR_UPDATE_FAILED;
    RT_LOG_WARN("[Sdemp]" << "data_tree.HandleUpdateRequest error, ret=" << result << " this=" << static_cast<void*>(this));
  }
  if (!sendback.empty()) RtLogAssertFailed(__FILE__, __LINE__, "sendback_list.empty()");
  // Runs after a failed tree update too, so whatever the tree did put into the lists is still sent
  // and notified.
  SendOwnUpdates(send);
  if (!notify.empty()) AddToNotifyList(SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, notify);
  return result;
}

void sdemp_conference_client::SendOwnUpdates(const SdempDataList& aUpdates) {
  for (const SdempDataPtr& update : aUpdates) {
    // A MINMAX report concerns just the owner of the resource. It is dropped when the owner has no
    // open link, and unlike other own updates it is not kept for later.
    if (update->data_type == SDEMP_DATA_TYPE_MINMAX && update->action == SDEMP_ACTION_REPORT) {
      CDempPeer* owner = GetResOwnerPeer(update->path);
      if (owner && owner->GetState() == SDEMP_PEER_STATE_OPEN) owner->UpdateRequest(update.Get());
      continue;
    }
    SendToEveryPeer(update.Get(), true, nullptr);
  }
}

// Offers one update to each peer except aExcept, the peer it came from. aOwn tells this client's
// updates from forwarded ones: it selects the document share routine, and only own updates are
// kept for a link still in its handshake.
void sdemp_conference_client::SendToEveryPeer(SdempData* aUpdate, bool aOwn, CDempPeer* aExcept) {
  bool held = false;
  for (auto& [uid, peer] : m_peer_mgr) {
    if (peer.Get() == aExcept) continue;
    bool include = true;
    if (aUpdate->data_type == SDEMP_DATA_TYPE_DOC_SHARE) {
      if (aOwn)
        ProcessDocShareList2(peer.Get(), aUpdate, include);
      else
        ProcessDocShareList1(peer.Get(), aUpdate, include);
    }
    // The document share routines above decide through this flag whether the peer gets the update;
    // for other data types it stays true.
    if (!include) continue;
    if (peer->GetState() == SDEMP_PEER_STATE_OPEN) {
      peer->UpdateRequest(aUpdate);
    } else if (aOwn && !held && peer->GetState() == SDEMP_PEER_STATE_HAND_SHAKING) {
      // Sent once the server's peer request has opened the link.
      m_waiting.push_back(SdempDataPtr(aUpdate));
      // One copy in m_waiting is enough however many links are in their handshake, because
      // HandlePeerRequestPdu later offers each waiting update to all peers again. With two such
      // links the update is queued once, not twice.
      held = true;
    }
  }
}

// Sends a message about aPath by one of three routes: as a client message to the server, as a
// MESSAGE update to the server, or as a MESSAGE update to the owner of the resource. The first
// route needs no resource at aPath, the other two do.
int sdemp_conference_client::SendToPeer(const std::string& aPath, uint32_t aFlags, const CRtMessageBlock* aMessage) {
  if (m_state != SDEMP_CONF_STATE_JOINED) {
    RT_LOG_ERROR("[Sdemp]" << "sdemp_conference_client::SendToPeer, invalid stat=" << m_state
                           << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_NOT_JOINED;
  }
  if (aFlags & kToServer) {
    // The PDU takes one contiguous range, so a chained message is flattened first. The string has
    // to live until SendToServer returns, since the PDU is built from a pointer into it.
    const std::string bytes = aMessage ? aMessage->FlattenChained() : std::string();
    CSdempClientPduMessageData pdu(aPath.empty() ? nullptr : aPath.c_str(),
                                   reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<uint32_t>(bytes.size()));
    return SendToServer(&pdu);
  }
  CDempResourceForConf* node = m_tree.Find(aPath);
  if (!node) {
    RT_LOG_ERROR("[Sdemp]" << "sdemp_conference_client::SendToPeer, resource not found, path=" << aPath
                           << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_INVALID_ARGUMENT;
  }
  SdempDataPtr update(new SdempData);
  update->data_type = node->GetDataType();
  update->action = SDEMP_ACTION_MESSAGE;
  update->uid = m_myUid;
  update->path = aPath;
  update->param_dw = aFlags;
  update->SetBlock(aMessage);
  if (!(aFlags & kToOwner)) {
    if (CDempPeer* server = GetServerPeer()) server->UpdateRequest(update.Get());
    return RT_OK;
  }
  // This must come before MessageOwner, which answers -1 for a server-owned resource; below, -1 is
  // an error.
  if (node->GetAttrib() & SDEMP_ATTRIB_SERVER_OWNED) {
    if (CDempPeer* server = GetServerPeer()) server->UpdateRequest(update.Get());
    return RT_OK;
  }
  const int64_t owner = MessageOwner(*node);
  // The resource is this client's own, so the message goes to the application's notify list and
  // never reaches a link.
  if (owner == 0) {
    AddToNotifyList(SDEMP_MSG_TYPE_PEER_MESSAGE, 0, {update});
    return RT_OK;
  }
  if (owner == -1) {
    RT_LOG_ERROR("[Sdemp]" << "CDempConf::SendToPeer, peer_handle == -1, path=" << aPath
                           << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_INVALID_ARGUMENT;
  }
  // An owner without a link is only logged; the caller still gets RT_OK.
  if (CDempPeer* peer = GetPeer(static_cast<uint64_t>(owner)))
    peer->UpdateRequest(update.Get());
  else
    RT_LOG_ERROR("[Sdemp]" << "CDempConf::SendToPeer, peer not found! peer_uid" << owner
                           << " this=" << static_cast<void*>(this));
  return RT_OK;
}

// Wraps an already built client PDU as the payload of a CSdempPduClientData and sends that on the
// single link.
int sdemp_conference_client::SendToServer(CSdempClientPdu* aPdu) {
  if (m_state != SDEMP_CONF_STATE_JOINED) {
    RT_LOG_ERROR("[Sdemp]" << "sdemp_conference_client::SendToServer, invalid stat=" << m_state
                           << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_NOT_JOINED;
  }
  if (!aPdu) {
    RtLogAssertFailed(__FILE__, __LINE__, "pPdu");
    return kNoPdu;
  }
  if (aPdu->GetLength() == 0 || !aPdu->GetBuffer()) {
    RtLogAssertFailed(__FILE__, __LINE__, "pPdu->GetLength()>0 && pPdu->GetBuffer()");
    return kNoPdu;
  }
  // The block is laid over the buffer of aPdu with DONT_DELETE, so aPdu keeps ownership and must
  // outlive this call.
  CRtMessageBlock bytes(aPdu->GetLength(), reinterpret_cast<const char*>(aPdu->GetBuffer()), CRtMessageBlock::DONT_DELETE,
                        aPdu->GetLength());
  CSdempPduClientData clientData(&bytes);
  return SendToOnlyPeer(clientData, -1);
}

// Requires exactly one peer, which is then taken to be the server and used without a null check.
// The caller chooses the failure code: SendToServer passes -1, ActionLog and DbQuery pass
// SDEMP_ERROR_NO_CHANNEL. The result of SendPdu is not read.
int sdemp_conference_client::SendToOnlyPeer(CSdempPdu& aPdu, int aFailure) {
  if (m_peer_mgr.size() != 1) {
    RtLogAssertFailed(__FILE__, __LINE__, "m_peer_mgr.size()==1");
    return aFailure;
  }
  GetServerPeer()->SendPdu(aPdu);
  return RT_OK;
}

// Adds, replaces or, with a null callback, removes the entry for a path. Entries keep an order in
// which no path follows one of its own prefixes, and FindRegistration relies on this to find the
// longest match first.
int sdemp_conference_client::Register(const std::string& aPath, sdemp_callback aCallback, void* aUserData) {
  Guard guard(m_registrationMutex);
  for (auto entry = m_registrations.begin(); entry != m_registrations.end(); ++entry) {
    // Replacing in place keeps the entry's position. The return has to follow the erase directly,
    // as the iterator is no longer valid.
    if (entry->path == aPath) {
      if (aCallback)
        *entry = Registration{aPath, aCallback, aUserData};
      else
        m_registrations.erase(entry);
      return RT_OK;
    }
    // The prefix is compared by characters, not by path parts: once "/a" is registered, both
    // "/a/b" and "/ab" are refused. The reverse order works, because "/a" is then appended behind
    // "/a/b".
    if (aPath.compare(0, entry->path.size(), entry->path) == 0) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_conference_client::Register, " << entry->path << " existed, so regist " << aPath
                             << " failed!" << " this=" << static_cast<void*>(this));
      return -1;
    }
  }
  // There was nothing to remove.
  if (!aCallback) return -2;
  m_registrations.push_back(Registration{aPath, aCallback, aUserData});
  return RT_OK;
}

bool sdemp_conference_client::FindRegistration(const std::string& aPath, sdemp_callback& aCallback, void*& aUserData) {
  if (aPath.empty()) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return false;
  }
  Guard guard(m_registrationMutex);
  for (const Registration& entry : m_registrations) {
    // The first match ends the search. With "/a/b" registered before "/a", the path "/a/b/c" gets
    // the callback of "/a/b" and "/a/x" that of "/a".
    if (aPath.compare(0, entry.path.size(), entry.path) != 0) continue;
    aCallback = entry.callback;
    aUserData = entry.userData;
    return true;
  }
  return false;
}

// Applies the limit to this side's peer object and then sends the same PDU, so both ends work from
// the same values.
void sdemp_conference_client::SendBufferSize(CDempPeer* aPeer, const BufferSizeRecord& aRecord) {
  CSdempPduSetBufferSize pdu(static_cast<uint8_t>(aRecord.buffer_type), aRecord.path, aRecord.max);
  aPeer->SetMaxBufferSize(pdu);
  aPeer->SendPdu(pdu);
}

int sdemp_conference_client::SetBufferSize(uint8_t aPriority, const std::string& aPath, uint32_t aSize) {
  if (m_state != SDEMP_CONF_STATE_JOINED) return SDEMP_ERROR_NOT_JOINED;
  if (aPriority >= SDEMP_PRIORITY_COUNT) {
    RT_LOG_ERROR("[Sdemp]" << "sdemp_conference_client::SetBufferSize, invalid priority=" << aPriority
                           << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_INVALID_ARGUMENT;
  }
  // Asking again for the size in force changes nothing and is no failure.
  if (!SetBufferSizeRecord(m_userId, aPriority, aPath, aSize)) return RT_OK;
  const BufferSizeRecord record{m_userId, aPriority, aPath, aSize};
  // Links that are not open are passed over; HandlePeerRequestPdu sends the records in
  // m_bufferSizes when a link opens.
  for (auto& [uid, peer] : m_peer_mgr)
    if (peer->GetState() == SDEMP_PEER_STATE_OPEN) SendBufferSize(peer.Get(), record);
  return RT_OK;
}

// Asks the owner of a stream to start sending it (aSwitch 0) or to stop (any other value is logged
// as off). The request goes to the owner's own link, so a resource that is server-owned, ownerless
// or without such a link ends as an invalid argument.
int sdemp_conference_client::DataSubscribe(const std::string& aPath, uint8_t aSwitch) {
  if (m_state != SDEMP_CONF_STATE_JOINED) return SDEMP_ERROR_NOT_JOINED;
  CDempResourceForConf* node = m_tree.Find(aPath);
  if (!node) {
    RT_LOG_ERROR("[Sdemp]" << "sdemp_conference_client::DataSubscribe" << aPath << ", "
                           << (aSwitch == 0 ? "turn_on" : "turn_off") << ", resource is not exist!"
                           << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_INVALID_ARGUMENT;
  }
  const int64_t owner = MessageOwner(*node);
  CDempPeer* peer = owner == -1 ? nullptr : GetPeer(static_cast<uint64_t>(owner));
  if (!peer) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return SDEMP_ERROR_INVALID_ARGUMENT;
  }
  CSdempPduDataSubscribe subscribe(aSwitch, aPath);
  peer->SendPdu(subscribe);
  return RT_OK;
}

void sdemp_conference_client::OnStreamCreated(SdempData* aUpdate, uint64_t aRequestorId) {
  CDempConf::OnStreamCreated(aUpdate, aRequestorId);
  // Requestor 0 is this client, which need not subscribe to its own stream. An on-demand stream is
  // not subscribed here either; that takes a call of DataSubscribe.
  if (aRequestorId == 0 || (aUpdate->attrib & SDEMP_ATTRIB_ON_DEMAND)) return;
  if (CDempPeer* peer = GetPeer(aRequestorId)) {
    CSdempPduDataSubscribe subscribe(0, aUpdate->path);
    peer->SendPdu(subscribe);
  }
}

void sdemp_conference_client::OnDataSubscribe(CDempPeer*, CSdempPduDataSubscribe& aPdu) {
  // The peer link has already marked the path; this only records what was asked.
  if (m_tree.Find(aPdu.path))
    RT_LOG_INFO("[Sdemp]" << "sdemp_conference_client::OnDataSubscribe, path=" << aPdu.path << ", "
                          << (aPdu.turn_off == 0 ? "turn on" : "turn oof") << " this=" << static_cast<void*>(this));
  else
    RT_LOG_WARN("[Sdemp]" << "sdemp_conference_client::OnDataSubscribe, resource not found, path=" << aPdu.path
                          << ", maybe be destroyed!" << " this=" << static_cast<void*>(this));
}

int sdemp_conference_client::ActionLog(const std::string& aLogType, const std::string& aAction,
                                       const std::string& aActionInfo) {
  if (m_state != SDEMP_CONF_STATE_JOINED) return SDEMP_ERROR_NOT_JOINED;
  // FitsPdu compares with <, so a text of exactly STRING_LEN_MAX characters is already refused.
  // Nothing is sent unless all three fit.
  if (!FitsPdu(aLogType) || !FitsPdu(aAction) || !FitsPdu(aActionInfo)) return SDEMP_ERROR_INVALID_ARGUMENT;
  CSdempPduActionLog pdu(aLogType, m_key, aAction, aActionInfo, static_cast<uint16_t>(m_userId));
  return SendToOnlyPeer(pdu, SDEMP_ERROR_NO_CHANNEL);
}

// Does not wait for an answer: RT_OK says that the query was handed to the link.
int sdemp_conference_client::DbQuery(uint32_t aQueryId, const std::string& aQuery) {
  if (m_state != SDEMP_CONF_STATE_JOINED) return SDEMP_ERROR_NOT_JOINED;
  if (!FitsPdu(aQuery)) return SDEMP_ERROR_INVALID_ARGUMENT;
  CSdempPduClientDBQuery pdu(aQueryId, aQuery, m_userId);
  return SendToOnlyPeer(pdu, SDEMP_ERROR_NO_CHANNEL);
}

int sdemp_conference_client::GetOption(int aOption, uint32_t* aValue) {
  if (m_state != SDEMP_CONF_STATE_JOINED) return SDEMP_ERROR_NOT_JOINED;
  if (!aValue) return SDEMP_ERROR_INVALID_ARGUMENT;
  CDempPeer* server = GetServerPeer();
  switch (aOption) {
    case 4: {
      // The offset is in seconds and is widened before the multiplication, so the product cannot
      // overflow 32 bits. The result keeps only the low 32 bits: offset 2 at 1700000000123 ms
      // gives 1700000002123, returned as 3487920203. It wraps about every 49.7 days, so compare
      // two readings by unsigned difference.
      const int64_t nowMs = CRtTimeValue::GetTimeOfDay().GetTotalInMsec();
      *aValue = static_cast<uint32_t>(static_cast<int64_t>(m_serverClockOffset) * 1000 + nowMs);
      return RT_OK;
    }
    // Without a server peer the link figures read 0 and the call still succeeds, so 0 does not
    // prove that a link exists.
    case 7: *aValue = server ? server->GetLastSecondReduced() : 0; return RT_OK;
    case 8: *aValue = server ? server->GetLastSecondReceived() : 0; return RT_OK;
    case 9: *aValue = server ? server->GetLastSecondSent() : 0; return RT_OK;
    case 10: *aValue = server ? server->GetLastSecondDropped() : 0; return RT_OK;
    case 11: *aValue = server ? server->GetAudioWait().MeanMicros() : 0; return RT_OK;
    case 12:
    case 13: {
      // Both delivery waits are read under the notify lock; 12 selects audio and 13 video.
      CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_notifyMutex);
      *aValue = (aOption == 12 ? m_audioDeliveryWait : m_videoDeliveryWait).MeanMicros();
      return RT_OK;
    }
    default:
      // An option this client does not know is refused, and the caller's value stays as it was.
      RtLogAssertFailed(__FILE__, __LINE__, "0");
      return SDEMP_ERROR_INVALID_ARGUMENT;
  }
}

int sdemp_conference_client::CheckPath(const std::string& aPath) {
  if (m_state != SDEMP_CONF_STATE_JOINED) return SDEMP_ERROR_NOT_JOINED;
  return m_tree.Find(aPath) ? RT_OK : kNoSuchPath;
}
