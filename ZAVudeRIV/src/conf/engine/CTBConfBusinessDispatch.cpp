// What arrives from the meeting: conference messages, resource updates and control messages.

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/SplitResourcePath.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfEduEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/TBUidText.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "platform/sdemp/CSdempClientPdu.h"
#include "platform/sdemp/SdempPathNames.h"
#include "platform/sdemp/SdempUid.h"

namespace {

// Action 1 creates a resource and 3 modifies it; the handlers below treat 2 as its removal.
bool IsCreateOrModify(uint8_t aAction) { return aAction == 1 || aAction == 3; }

// Gives 0 for a block that is missing or shorter than the two bytes of a uid. Callers take 0 as
// "nobody" and announce no role change for it.
TBUserID UidOfBlock(const sdemp_update_record& aItem) {
  if (aItem.param_bs.len < 2 || !aItem.param_bs.data) return 0;
  return DecodeUid(aItem.param_bs.data);
}

// The result may be null, so callers pass it together with a length that is 0 whenever there is no
// data.
const uint8_t* Block(const sdemp_update_record& aItem) {
  return reinterpret_cast<const uint8_t*>(aItem.param_bs.data);
}

// The roster record an update carries; an empty one when it carries none.
CTBPduRoster RosterOf(const sdemp_update_record& aItem) {
  CTBPduRoster pdu;
  if (!aItem.param_bs.data || aItem.param_bs.len == 0) return pdu;
  // The archive's constructor wants a mutable pointer, hence the const_cast on the record's bytes.
  CTBMemArchive archive(reinterpret_cast<unsigned char*>(const_cast<char*>(aItem.param_bs.data)), aItem.param_bs.len,
                        false);
  pdu.SerializeFromArchive(archive);
  return pdu;
}

}  // namespace

// Reads bit 0x8000 of the status in the participant's roster entry; an unknown uid is no
// assistant.
bool CTBConfBusiness::IsAssistant(TBUserID aUid) {
  const CTBUserEx* user = GetUserByUid(aUid);
  return user && (user->status & 0x8000);
}

bool CTBConfBusiness::MayAnnotate(TBUserID aUid) {
  const CTBUserEx* user = GetUserByUid(aUid);
  return user && (user->permission & 0x4);
}

void CTBConfBusiness::RememberHostChange(TBUserID aNewHost, TBUserID aWriter) {
  // If uid 5 writes that 7 is now host, 5 is remembered as the one who handed the role on. If 7
  // writes itself, the value is 0. OnRosterUpdate clears it once the grantor's own record comes
  // without status bit 0x1.
  m_uidHostGrantor = aWriter != aNewHost ? aWriter : 0;
  // Filled only while still 0, so later host changes leave it alone. SenderMaySend needs this
  // lasting value to tell who may ask for the role back with message 15.
  if (!m_uidMeetingHost) m_uidMeetingHost = aNewHost;
}

// The callback for the whole meeting connection; aUserData carries the object. What aValue1,
// aValue2 and aData mean depends on the type: for resource updates aValue2 holds the record count,
// for client data the byte length.
int32_t CTBConfBusiness::OnConfMessage(void* aUserData, uint32_t, int16_t aType, uint32_t aValue1, uint32_t aValue2,
                                       void* aData) {
  auto* self = static_cast<CTBConfBusiness*>(aUserData);
  if (!self) return 0;
  const auto* items = static_cast<const sdemp_update_record*>(aData);
  switch (aType) {
    case SDEMP_MSG_TYPE_JOINED:
      self->OnMeetingJoined(aValue1, aValue2, items);
      return 0;
    case SDEMP_MSG_TYPE_LEFT:
      self->OnMeetingLeft(aValue1, 1);
      return 0;
    case SDEMP_MSG_TYPE_RESOURCE_UPDATE: {
      if (!items) return 0;
      // The count is in the low 16 bits of aValue2, so 0x00010003 means three records. The whole
      // batch is judged before any record is applied, so a role change in it doesn't yet count for
      // the records that follow.
      const std::vector<sdemp_update_record> allowed =
          self->AllowedRecords(aValue2 & 0xFFFF, items, aValue1 == SDEMP_UPDATE_STANDING);
      // Roster records are applied first, so a participant created in this batch has been dealt
      // with before a host or presenter record refers to it.
      self->OnRosterUpdate(static_cast<uint32_t>(allowed.size()), allowed.data());
      // The same list goes through both handlers. Each picks its records by path, and what the
      // second doesn't know, roster records among them, ends at the sink.
      self->OnRecvResourceUpdate_MeetingMgr(static_cast<uint32_t>(allowed.size()), allowed.data());
      return 0;
    }
    case SDEMP_MSG_TYPE_CLIENT_DATA:
      return self->OnClientData(static_cast<const unsigned char*>(aData), aValue2);
    case SDEMP_MSG_TYPE_PEER_DISCONNECTED:
      if (aValue1 == 1) self->m_bJoined = 0;
      return 0;
    default:
      return 0;
  }
}

// Serves single registered paths. Unlike OnConfMessage it passes resource updates only to the
// meeting manager handler, so no roster record is applied from here.
int32_t CTBConfBusiness::OnRegisteredPathMessage(void* aUserData, uint32_t, int16_t aType, uint32_t aValue1,
                                                 uint32_t aValue2, void* aData) {
  auto* self = static_cast<CTBConfBusiness*>(aUserData);
  if (!self || !aData) return 0;
  if (aType == SDEMP_MSG_TYPE_PEER_MESSAGE) {
    // A message on a path: the data exchange names its sender.
    const auto* buffer = static_cast<const sdemp_buffer*>(aData);
    // For a peer message aValue2 is the sender's uid, whereas for a resource update its low 16
    // bits are the record count.
    self->OnMeetingMsgFromPeer(reinterpret_cast<const unsigned char*>(buffer->data), buffer->len,
                               static_cast<TBUserID>(aValue2));
  } else if (aType == SDEMP_MSG_TYPE_RESOURCE_UPDATE) {
    const std::vector<sdemp_update_record> allowed =
        self->AllowedRecords(aValue2 & 0xFFFF, static_cast<const sdemp_update_record*>(aData),
                             aValue1 == SDEMP_UPDATE_STANDING);
    self->OnRecvResourceUpdate_MeetingMgr(static_cast<uint32_t>(allowed.size()), allowed.data());
  }
  return 0;
}

int CTBConfBusiness::OnLargeMessage(void* aUserData, const unsigned char* aData, uint32_t aLength, TBUserID aSender) {
  if (auto* self = static_cast<CTBConfBusiness*>(aUserData)) self->OnMeetingMsgFromPeer(aData, aLength, aSender);
  return 0;
}

int CTBConfBusiness::OnClientData(const unsigned char* aData, uint32_t aLength) {
  // The decoder hands over a raw pointer that belongs to this method; the unique_ptr frees it on
  // each way out. Data that can't be decoded gives -1.
  std::unique_ptr<CSdempClientPdu> pdu(CSdempClientPdu::DecodeClientPdu(aData, aLength));
  if (!pdu) return -1;
  switch (pdu->GetType()) {
    case 'f': {
      const auto& chat = static_cast<const CSdempClientPduChatData&>(*pdu);
      if (m_pSink) m_pSink->TbConfSink_OnRecvChatData(chat.chat, chat.chat_len);
      break;
    }
    case 'g': {
      // The server names the sender in the path of what it relays: a participant's own word about
      // itself inside the message is not taken.
      const auto& message = static_cast<const CSdempClientPduMessageData&>(*pdu);
      // A missing path or one shorter than two bytes gives sender 0, and SenderMaySend refuses a
      // sender that is not in the roster.
      const TBUserID sender =
          message.path_len >= 2 && message.path ? DecodeUid(reinterpret_cast<const char*>(message.path)) : 0;
      OnMeetingMsgFromPeer(message.message, message.message_len, sender);
      break;
    }
    case 'i': {
      const auto& result = static_cast<const CSdempClientPduDBQueryResult&>(*pdu);
      // The text needn't end in a zero byte: strnlen stops at the first zero or at result_len,
      // whichever comes first. A null result becomes an empty string.
      const std::string text = result.result ? std::string(reinterpret_cast<const char*>(result.result),
                                                           strnlen(reinterpret_cast<const char*>(result.result),
                                                                   result.result_len))
                                             : std::string();
      if (m_pSink) m_pSink->TbConfSink_OnRecvDBQueryResult(result.query_id, text.c_str());
      break;
    }
    case 'j':
      if (m_pSink) m_pSink->TbConfSink_OnMeetingTimeRemain(static_cast<const CSdempClientPduMeetingTimeRemain&>(*pdu).remain);
      break;
    default:
      break;
  }
  return 0;
}

// Asks the writer rules about each record and keeps the accepted ones in their order. Of three
// records with the second refused, the first and third remain, so the callers must use the size of
// the result and not the received count.
std::vector<sdemp_update_record> CTBConfBusiness::AllowedRecords(uint32_t aCount, const sdemp_update_record* aItems,
                                                                  bool aStanding) {
  std::vector<sdemp_update_record> allowed;
  allowed.reserve(aCount);
  for (uint32_t i = 0; i < aCount; ++i)
    if (m_writerRules.Allows(aItems[i], *this, aStanding)) allowed.push_back(aItems[i]);
  return allowed;
}

// Applies joins, changes and departures of participants. It expects records that AllowedRecords
// has already passed, and adds its own check that a record's content matches the node it was
// written to.
void CTBConfBusiness::OnRosterUpdate(uint32_t aCount, const sdemp_update_record* aItems) {
  for (uint32_t i = 0; i < aCount; ++i) {
    const sdemp_update_record& item = aItems[i];
    if (item.data_type != 3 || !item.path) continue;
    // Only a participant's own node tells of a participant, read by the whole names the writer
    // rules and the server judge its writer by: any other path under or beside it is nobody's.
    const std::optional<uint16_t> node = SdempRosterRecordUid(item.path);
    if (!node) continue;
    const auto* data = reinterpret_cast<const unsigned char*>(item.param_bs.data);
    if (item.action == 1 || item.action == 3) {
      // Decoded here only to compare the uid and the host bit; the create and replace steps below
      // get the raw bytes.
      const CTBPduRoster record = RosterOf(item);
      // A record tells only of the participant whose node it is: else one could stand for another.
      if (record.GetUid() != *node) {
        TB_LOG_ERROR("CTBConfBusiness::OnRosterUpdate, a record of another participant refused, path=" << item.path);
        continue;
      }
      // The host that handed the role on knows now that it no longer holds it.
      if (record.GetUid() == m_uidHostGrantor && !(record.GetStatus() & 0x1)) m_uidHostGrantor = 0;
    }
    if (item.action == 3) {
      _OnRosterReplace(data, item.param_bs.len);
    } else if (item.action == 1) {
      _OnRosterCreate(data, item.param_bs.len);
    } else if (item.action == 2) {
      if (*node == 0) {
        TB_LOG_ERROR("用户离开，uid为0");
        return;
      }
      // A removal is known by its path alone, so the uid comes from the node and not from the data
      // block.
      _OnRosterDestroy(*node, false);
    }
  }
}

// Sorts meeting-wide resources by the second name of their path; the first matching branch wins.
// Some act only on create and modify, others also on removal, and names that no branch knows are
// passed to the sink.
void CTBConfBusiness::OnRecvResourceUpdate_MeetingMgr(uint32_t aCount, const sdemp_update_record* aItems) {
  for (uint32_t i = 0; i < aCount; ++i) {
    const sdemp_update_record& item = aItems[i];
    // Records of type 2 are passed over silently; other types except 3 are logged as errors.
    if (item.data_type == 2) continue;
    if (item.data_type != 3) {
      TB_LOG_ERROR("CTBConfBusiness::OnRecvResourceUpdate_MeetingMgr(),path," << (item.path ? item.path : ""));
      continue;
    }
    const char* path = item.path;
    const uint8_t action = item.action;
    // A null block gets length 0 whatever the record says, so no handler is given a length without
    // data.
    const uint32_t length = item.param_bs.data ? item.param_bs.len : 0;
    // By the names the writer rules judge the writer by: "MeetingMgr", then a name that begins with
    // the resource's (a longer one is the same resource).
    const std::vector<std::string> names = path ? SdempPathNames(path) : std::vector<std::string>();
    const auto is = [&names](std::string_view aName) { return SdempNamesOfResource(names, "MeetingMgr", aName); };
    if (is("Host")) {
      // Removing the host resource changes nothing here; only a newly written host counts.
      if (!IsCreateOrModify(action)) continue;
      const TBUserID uid = UidOfBlock(item);
      // Announced before OnRecvModifyHost runs, while m_uidHost still names the old host, so the
      // sink gets both. A uid of 0 or an unchanged host isn't announced.
      if (m_pSink && uid && uid != m_uidHost) m_pSink->TbConfSink_OnHostChanging(m_uidHost, uid);
      // Must come before OnRecvModifyHost too, as it compares against the old host. It keeps who
      // wrote the change, which the block itself doesn't tell.
      if (uid && uid != m_uidHost) RememberHostChange(uid, TBWriterRules::WriterOf(item));
      OnRecvModifyHost(uid);
    } else if (is("Presenter")) {
      if (!IsCreateOrModify(action)) continue;
      const TBUserID uid = UidOfBlock(item);
      // The same order as for the host: the sink hears of the change while m_uidPresenter is still
      // the old one.
      if (m_pSink && uid && uid != m_uidPresenter) m_pSink->TbConfSink_OnPresenterChanging(m_uidPresenter, uid);
      TB_LOG_INFO("OnRecvResourceUpdate_MeetingMgr, new presenter uid:" << uid);
      OnRecvModifyPresenter(uid);
    } else if (is("ASSponsor")) {
      if (IsCreateOrModify(action)) {
        const TBUserID uid = UidOfBlock(item);
        TB_LOG_INFO("OnRecvResourceUpdate_MeetingMgr, new as sponsor uid:" << uid);
        OnRecvModifyASSponsor(uid);
      } else if (action == 2) {
        // Unlike the host and presenter branches, a removal counts here and is passed on as uid 0.
        OnRecvModifyASSponsor(0);
      }
    } else if (is("GlobalOption")) {
      if (IsCreateOrModify(action)) OnRecvModifyGlobalOption(Block(item), length, action, item.param_dw3);
    } else if (is("VSubscribe")) {
      // The data block isn't read: whether the resource was written or removed is the whole
      // message.
      OnHostVideoSubscribe(action);
    } else if (is("SyncInfo")) {
      if (IsCreateOrModify(action)) OnRecvModifyActiveModule(Block(item), length);
    } else if (is("MtgInfo")) {
    } else if (is("MtgState")) {
      if (IsCreateOrModify(action)) OnRecvModifyMtgStatus(Block(item), length);
    } else if (is("ReqIntrctStatus")) {
      if (IsCreateOrModify(action)) OnRecvModifyReqIntrctStatus(Block(item), length);
    } else if (is("ConfSynchr")) {
      OnRecvConfSynchrModify(Block(item), length, action, 1);
    } else if (is("LockScreen")) {
      OnRecvConfLockScreenModify(Block(item), length, action);
    } else if (is("CallRoll")) {
      OnRecvCallRollItem(item);
    } else if (is("VideoSynchr")) {
      if (IsCreateOrModify(action)) OnRecvVideoSynchr(Block(item), length);
    } else if (is("PrimaryVideo")) {
      if (IsCreateOrModify(action)) OnRecvModifyPrimaryVideo(Block(item), length);
    } else if (is("PollVideo") && !IsWindowsClient()) {
      // On a Windows client this branch is not taken, and the record goes to the sink in the last
      // branch instead.
      m_mediaMgr.HandleVideoPollingInfo(Block(item), length, action);
    } else {
      // Compared as a whole path, so a longer name doesn't match here. The record still goes to
      // the sink afterwards.
      if (path && std::strcmp(path, "/MeetingMgr/CDN") == 0) OnRecvCdnRequest(item);
      if (m_pSink) m_pSink->TbConfSink_OnRecvResourceUpdate(&item);
    }
  }
}

// The third name of the path decides what the record is: with an underscore it is an answer to a
// roll call, otherwise the uid of the one who calls the roll.
void CTBConfBusiness::OnRecvCallRollItem(const sdemp_update_record& aItem) {
  TB_LOG_INFO("callroll, path, action" << (aItem.path ? aItem.path : "") << "," << aItem.action);
  std::vector<std::string> names;
  // names[2] is read next, so a path that can't be split or has fewer than three names ends here.
  if (SplitResourcePath(names, aItem.path) != 0 || names.size() < 3) return;
  const std::string& third = names[2];
  if (third.find('_') != std::string::npos) {
    const auto answer = TBUidText::ReadPair(third);
    if (!answer) return;
    // The answer counts only for the participant whose uid comes first in the pair; the second uid
    // is handed on. Removed answers are ignored.
    if (IsCreateOrModify(aItem.action) && IsMyUid(answer->first) && m_pEduEvHandler)
      m_pEduEvHandler->OnRecvCallRollResponse(answer->second);
    return;
  }
  const std::optional<TBUserID> caller = TBUidText::Read(third);
  if (!caller) return;
  // Assistants, the host and the presenter are told the state of the roll call (0 when written, 1
  // when removed). Everyone else is asked to answer it through OnRecvCallRoll.
  const bool mayRunRollCalls = (m_myUser.status & 0x8000) || IsMeHost() || IsMePresenter();
  if (mayRunRollCalls) {
    if (m_pEduEvHandler && (IsCreateOrModify(aItem.action) || aItem.action == 2))
      m_pEduEvHandler->OnCallRollStateChanged(aItem.action == 2 ? 1 : 0);
  } else if (IsCreateOrModify(aItem.action) || aItem.action == 2) {
    OnRecvCallRoll(*caller, Block(aItem), aItem.param_bs.data ? aItem.param_bs.len : 0,
                   aItem.action);
  }
}

// Only the host may switch this. For anyone else, or when the state is already as wanted, the
// result is -1 and nothing is sent.
int CTBConfBusiness::SetHostVideoSubscribeStatus(int aOn) {
  // Reduced to 0 or 1 because it is compared with the stored flag; a plain 5 would never equal it.
  const uint32_t on = aOn ? 1 : 0;
  if (!IsMeHost() || on == m_bHostVideoSubscribe) return static_cast<int>(0xFFFFFFFF);
  static const std::string kPath = "/MeetingMgr/VSubscribe";
  // Switching off removes the resource (action 2), which is how OnHostVideoSubscribe recognises it
  // on the receiving side.
  const uint8_t action = on ? ModifyOrCreate(kPath) : 2;
  const int result = _SendResourceUpdate(3, action, 0, kPath, {}, 0, 0, 0, nullptr, 0);
  if (result != 0) {
    TB_LOG_ERROR("CTBConfBusiness::SetHostVideoSubscribeStatus() - sdemp api failed,ret=" << result);
    return result;
  }
  // Applied locally only after the update was sent. Should the same update arrive from the meeting
  // as well, the flag already matches and it has no further effect.
  OnHostVideoSubscribe(action);
  return 0;
}

// Acts only on a real change of m_bHostVideoSubscribe, so repeated create or modify records don't
// announce it twice.
void CTBConfBusiness::OnHostVideoSubscribe(uint8_t aAction) {
  if (IsCreateOrModify(aAction) && !m_bHostVideoSubscribe) {
    // The flag is set before the calls below, so a sink or media manager that leads back here
    // finds the new state.
    m_bHostVideoSubscribe = 1;
    if (m_pSink) m_pSink->TbConfSink_OnHostVideoSubscribeOn(1, 0, aAction);
    m_mediaMgr.RefreshVideoSubscriptions(true);
  } else if (aAction == 2 && m_bHostVideoSubscribe) {
    m_bHostVideoSubscribe = 0;
    if (m_pSink) m_pSink->TbConfSink_OnHostVideoSubscribeOff(0, 0, aAction);
    m_mediaMgr.RefreshVideoSubscriptions(false);
    if (IsMePresenter()) return;
    for (const ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo) {
      // Looks for a camera that is present (0x20) and running (0x400) but not subscribed by the
      // host (0x800): 0x420 matches, 0xC20 does not. One such camera is enough to give up
      // permission 0x2, so the loop ends.
      if ((channel.status & 0xC20) == 0x420 && channel.dev_type < 2 && !IsMeHost()) {
        SendModifyMyPermission(2, 0);
        break;
      }
    }
  }
}

// Decides by the sender's current role whether a message may be acted on. A sender missing from
// the roster is refused for all messages; numbers not listed are open to each known participant.
bool CTBConfBusiness::SenderMaySend(int32_t aMsg, TBUserID aSender, int32_t aParam1) {
  const CTBUserEx* sender = GetUserByUid(aSender);
  if (!sender) return false;
  const bool host = IsHostUid(aSender);
  const bool presenter = IsPresenterUid(aSender);
  switch (aMsg) {
    case 15:  // asks the host to hand the role back: only the meeting's own host may, for itself
      // With 5 as the meeting's own host, only sender 5 asking for 5 passes; 5 asking for 7 is
      // refused.
      return static_cast<TBUserID>(aParam1) == aSender && aSender == m_uidMeetingHost;
    case 16:  // the presenter names the next presenter
      return presenter;
    // Another's rights, audio and video. The assistant's mark is not enough: it stands in the
    // participant's own roster record, which the participant writes itself.
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
    case 30: case 31: case 38: case 40: case 41: case 42: case 43: case 49: case 51:
      return host || presenter;
    case 11: case 12: case 13: case 14: case 17: case 18: case 19: case 24: case 25: case 27: case 28: case 32:
      // These include the answers to audio and video requests, removal from the meeting and
      // renaming, so a presenter who isn't also the host is refused.
      return host;
    default:
      return true;
  }
}

// Decodes a message, checks the sender's right and then carries out the order on the local
// participant. All three ways in, relayed client data, registered paths and large messages, meet
// here, so the check covers them alike.
void CTBConfBusiness::OnMeetingMsgFromPeer(const unsigned char* aData, uint32_t aLength, TBUserID aSender) {
  if (!aData || aLength == 0) return;
  CTBMemArchive archive(const_cast<unsigned char*>(aData), aLength, false);
  CTBPduSwstpMsgData pdu;
  pdu.SerializeFromArchive(archive);
  const int32_t msg = pdu.GetMsg();
  const int32_t p1 = pdu.GetParam1(), p2 = pdu.GetParam2(), p3 = pdu.GetParam3();
  // Used by messages 15 and 16, where p1 names a participant. For video messages p1 is a channel
  // id and is used whole.
  const auto uid = static_cast<TBUserID>(p1 & 0xFFFF);
  TB_LOG_INFO("CTBConfBusiness::OnMeetingMsgFromPeer() - msg" << msg);
  // Must stay ahead of the switch: the cases below rely on it and don't check the sender's role
  // again.
  if (!SenderMaySend(msg, aSender, p1)) {
    TB_LOG_ERROR("CTBConfBusiness::OnMeetingMsgFromPeer() - sender may not send, msg=" << msg << ",sender=" << aSender);
    return;
  }
  // SendModifyMyPermission takes the bits to remove first and the bits to add second; these two
  // helpers keep the order straight.
  auto add = [this](uint32_t aBits) { SendModifyMyPermission(0, aBits); };
  auto remove = [this](uint32_t aBits) { SendModifyMyPermission(aBits, 0); };
  static constexpr char kPrefix[] = "CTBConfBusiness::OnMeetingMsgFromPeer() - ";
  switch (msg) {
    case 1: TB_LOG_INFO(kPrefix << "收到远程允许音频"); add(0x1); break;
    case 2: TB_LOG_INFO(kPrefix << "收到远程禁止音频"); remove(0x1); break;
    case 3: TB_LOG_INFO(kPrefix << "收到远程允许视频"); add(0x2); break;
    case 4: TB_LOG_INFO(kPrefix << "收到远程禁止视频" << p1); remove(0x2); break;
    case 5: add(0x20); break;
    case 6: remove(0x20); break;
    case 7: add(0x8); break;
    case 8: remove(0x8); break;
    case 9: add(0x40); break;
    case 10: remove(0x40); break;
    // AudioStart acts only while request bit 0x80 and permission 0x1 are set, so an answer that
    // arrives after the request was withdrawn starts nothing.
    case 11: TB_LOG_INFO(kPrefix << "收到音频请求被允许的应答"); AudioStart(); break;
    case 12:
      TB_LOG_INFO(kPrefix << "收到音频请求被拒绝的应答");
      // The limit comes in p2, where CheckAudioReqQueue puts it; p1 is 0 for audio and the channel
      // id for video.
      OnMyAudioReqForbidden(static_cast<uint32_t>(p2));
      sdemp_conf_action_log(m_hConfHandle, "103", "AudioRefused", "");
      break;
    case 13: TB_LOG_INFO(kPrefix << "收到视频请求被允许的应答"); EnableVideoChannel(p1); break;
    case 14:
      TB_LOG_INFO(kPrefix << "收到视频请求被拒绝的应答");
      OnMyVideoReqForbidden(p1, static_cast<uint32_t>(p2));
      sdemp_conf_action_log(m_hConfHandle, "107", "VideoRefused", "");
      break;
    case 15:
      TB_LOG_INFO(kPrefix << "Host取回权限");
      // The sender check settles who may ask; this one makes sure the local participant still
      // holds the role to give.
      if (IsMeHost()) ChangeHost(GetUserByUid(uid), 0);
      break;
    case 16:
      TB_LOG_INFO(kPrefix << "收到Presenter 设置其他人为Presenter");
      // The presenter can't make the change alone: the message goes to the host, who carries it
      // out.
      if (IsMeHost()) SetPresenter(GetUserByUid(uid), 0);
      break;
    case 17:
    case 18:
      if (ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(p1)) {
        const uint32_t old = channel->status;
        // Bit 0x800 records that the host subscribes to this channel, and OnHostVideoSubscribe
        // reads it when the mode ends. The roster is sent only if the bit changed, while the sink
        // is told each time.
        channel->status = msg == 17 ? (old | 0x800) : (old & ~0x800u);
        if (channel->status != old) SendModifyMyRosterData();
        if (m_pSink) {
          if (msg == 17)
            m_pSink->TbConfSink_OnMyVideoHostSubscribed(p1);
          else
            m_pSink->TbConfSink_OnMyVideoHostUnsubscribed(p1);
        }
      }
      break;
    case 19:
      TB_LOG_INFO(kPrefix << "收到被踢出会议");
      if (m_pSink) m_pSink->TbConfSink_OnMyKickoutByHost();
      break;
    case 20: if (m_pSink) m_pSink->TbConfSink_OnRecvPeerNotify(); break;
    case 24: UpgradeToInteractive(); break;
    case 25: DowngradeToBystander(); break;
    // Who asks to go interactive (26), and who reminds of low attention (29), is the sender the
    // relay names, whatever uid the message carries.
    case 26: if (m_pEduEvHandler) m_pEduEvHandler->OnReqUpgradeToInteractive(aSender); break;
    case 27: SetMyStatusBit(0x8000, true); break;
    case 28:
      // The mark stays with a participant who is presenter or host at that moment.
      if ((m_myUser.status & 0x8000) && !IsMePresenter() && !IsMeHost()) SetMyStatusBit(0x8000, false);
      break;
    case 29: if (m_pEduEvHandler) m_pEduEvHandler->OnLowAttentionReminder(aSender); break;
    case 30: add(0x4); break;
    case 31: remove(0x4); break;
    case 32: SetMyNickName(pdu.GetText().c_str()); break;
    case 38:
      // Drops the pending open marks of all own cameras, so that only the channel asked for in p1
      // is requested.
      for (ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo) channel.dwOperated &= ~0x40u;
      // Comes before ReqVideo because the video can't start without permission 0x2.
      add(0x2);
      ReqVideo(p1);
      break;
    case 40: add(0x100); break;
    case 41: remove(0x100); break;
    case 42: add(0x200); break;
    case 43: remove(0x200); break;
    case 49: {
      for (ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo) channel.dwOperated &= ~0x40u;
      add(0x2);
      bool wasOn = false;
      if (const ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(p2)) {
        // Read before StopVideo, which clears both bits. A camera that was only requested (0x200)
        // counts as on, just like a running one (0x400).
        wasOn = channel->status & 0x600;
        StopVideo(p2);
      }
      ReqVideo(p1);
      // Requested again only after p1, so p1 is the first to be checked against the host's video
      // limit.
      if (wasOn) ReqVideo(p2);
      break;
    }
    case 50: m_mediaMgr.OnPeerMessage50(static_cast<int16_t>(p1 & 0xFFFF), p2, p3); break;
    // The counterpart of StopAudio, which sends 51 to the bound participant when the audio runs
    // there.
    case 51: StopAudio(); break;
    default:
      if (m_pSink)
        m_pSink->TbConfSink_OnMeetingMsgFromPeer(msg, pdu.GetTargetUid(), aSender, pdu.GetText().c_str(), p1, p2, p3,
                                                 static_cast<uint32_t>(pdu.GetData().size()),
                                                 reinterpret_cast<const unsigned char*>(pdu.GetData().data()));
      break;
  }
}

// Changes a bit of the own status and, only if that made a difference, first sends the roster
// record and then reports the old and new values.
void CTBConfBusiness::SetMyStatusBit(uint32_t aBit, bool aSet) {
  const uint32_t old = m_myUser.status;
  m_myUser.status = aSet ? (old | aBit) : (old & ~aBit);
  if (m_myUser.status == old) return;
  SendModifyMyRosterData();
  OnMyStatusChanged(old, m_myUser.status);
}
