// Notifications to the application: queued on the worker thread, delivered on the thread that
// polls. A successful join is delivered before anything else; until then only join messages go out.

#include <atomic>

#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CDempResourceForPeer.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/sdemp_conference_client.h"
#include "platform/stnlib/StnTicks.h"

namespace {

constexpr uint32_t kStatisticsIntervalMs = 5000;
// Shared by every conference, so that the queue lengths are logged at most every five seconds.
std::atomic<uint32_t> s_lastStatistics{0};

// Zero means that no interval has started: the first call only stores its tick and answers false,
// so the first line is logged one interval later at the earliest. The compare-exchange keeps the
// tick of whichever thread stores first. A true answer does not restart the interval;
// LogQueueLengths does that.
bool StatisticsDue(uint32_t aNow) {
  uint32_t last = s_lastStatistics.load();
  if (last == 0) {
    s_lastStatistics.compare_exchange_strong(last, aNow);
    return false;
  }
  return TickDiff(last, aNow) > static_cast<int32_t>(kStatisticsIntervalMs);
}

using Guard = CRtMutexGuardT<CRtMutexThreadRecursive>;

// Only the modify action counts as a frame. Other actions on a video's path don't match, so
// DropWaitingFrames leaves them in the list.
bool IsVideoFrame(const SdempData& aUpdate) {
  return aUpdate.data_type == SDEMP_DATA_TYPE_VIDEO && aUpdate.action == SDEMP_ACTION_MODIFY;
}

}  // namespace

// Sorts a message three ways: a join result goes into the pending slot, audio into m_audioList,
// all else into m_notifyList. CheckNotification empties them on the application's thread.
void sdemp_conference_client::AddToNotifyList(int aMsgType, int aValue, const SdempDataList& aList) {
  if (aMsgType == SDEMP_MSG_TYPE_JOINED) {
    RT_LOG_INFO("[Sdemp]" << "sdemp_conference_client::AddToNotifyList, msg=SDEMP_MSG_TYPE_JOINED, result=" << aValue
                          << " this=" << static_cast<void*>(this));
    Guard guard(m_notifyMutex);
    // A rejoin's success is not followed by the left message of the loss before it.
    std::erase_if(m_notifyList, [](const Notification& n) {
      if (n.type != SDEMP_MSG_TYPE_LEFT) return false;
      RT_LOG_INFO("[Sdemp]" << "find msg left and removed");
      return true;
    });
    // This is a single slot, not a queue: a second result stored before the next poll replaces the
    // first. CheckNotification reads type 0 as nothing pending.
    m_pendingJoinType = SDEMP_MSG_TYPE_JOINED;
    m_pendingJoinResult = static_cast<uint32_t>(aValue);
    return;
  }
  if (aList.size() > 1) RtLogAssertFailed(__FILE__, __LINE__, "notify_list.size() <= 1");
  // The application reads its own copies: the tree goes on changing the updates it passed on.
  Notification notification{aMsgType, static_cast<uint32_t>(aValue), {}};
  // Null entries are left out here, which is why the delivery code can use most updates unchecked.
  // The copying is done before the mutex is taken, so a poll does not wait for it.
  for (const SdempDataPtr& update : aList)
    if (update) notification.updates.push_back(SdempDataPtr(new SdempData(*update, true)));
  // The first entry alone decides the list. An empty list, or one that starts with a null entry,
  // counts as neither audio nor video and goes to the ordinary list.
  const bool audio = !aList.empty() && aList.front() && aList.front()->data_type == SDEMP_DATA_TYPE_AUDIO;
  const bool videoFrame = !aList.empty() && aList.front() && IsVideoFrame(*aList.front());
  Guard guard(m_notifyMutex);
  if (!audio) {
    // The dropping must come before the push: the key frame matches the same test and path, so
    // once queued it would be erased with the frames it replaces.
    if (videoFrame && CDempResourceForPeer::IsKeyFrame(aList.front().Get())) DropWaitingFrames(aList.front()->path);
    m_notifyList.push_back(std::move(notification));
    if (videoFrame) m_videoDeliveryWait.Queued();
    return;
  }
  // The test runs before the push, so the list holds at most 101 entries: with 100 waiting nothing
  // is dropped and the new one makes 101; the next call pops one and again ends at 101.
  if (m_audioList.size() > kMaxAudioNotifications) {
    // Audio that nobody takes is stale by now: the oldest packet goes, the newest stay, so a
    // listener that falls behind loses a packet rather than a whole second of speech.
    if (m_audioTrimmed++ % kMaxAudioNotifications == 0)
      RT_LOG_WARN("[Sdemp]" << "AddToNotifyList, m_notify_audio_list exceed 100, maybe there is no audio device in this PC"
                            << " this=" << static_cast<void*>(this));
    while (m_audioList.size() > kMaxAudioNotifications) m_audioList.pop_front();
  }
  m_audioList.push_back(std::move(notification));
  m_audioDeliveryWait.Queued();
}

// Works in two passes, first adding up the bytes waiting for this path, then erasing all of those
// frames or none. Frames of other paths and notifications without exactly one update stay, in
// their order.
void sdemp_conference_client::DropWaitingFrames(const std::string& aPath) {
  // A reader that is only late keeps every frame; one that fell this far behind would show them
  // long after they were live, and a decoder starts again from the key frame anyway.
  uint64_t waitingBytes = 0;
  for (const Notification& waiting : m_notifyList) {
    const SdempData* update = waiting.updates.size() == 1 ? waiting.updates.front().Get() : nullptr;
    if (update && IsVideoFrame(*update) && update->path == aPath) waitingBytes += update->GetBlockLength();
  }
  // The limit itself is still allowed: 4194304 waiting bytes keep every frame, one byte more drops
  // them all. The new key frame is not part of the sum.
  if (waitingBytes <= kMostWaitingVideoBytes) return;
  const size_t before = m_notifyList.size();
  std::erase_if(m_notifyList, [&](const Notification& aWaiting) {
    const SdempData* update = aWaiting.updates.size() == 1 ? aWaiting.updates.front().Get() : nullptr;
    return update && IsVideoFrame(*update) && update->path == aPath;
  });
  RT_LOG_INFO("[Sdemp]" << "AddToNotifyList, key frame replaces " << static_cast<uint64_t>(before - m_notifyList.size())
                        << " waiting frames, path=" << aPath << " this=" << static_cast<void*>(this));
}

void sdemp_conference_client::OnBufferFull(const std::string& aPath) {
  // Decided here, where the tree lives: another owner's resource is asked for anew, only the
  // local user's own resource is the application's concern.
  CDempResourceForConf* node = m_tree.Find(aPath);
  if (!node) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return;
  }
  const int64_t owner = MessageOwner(*node);
  // Must be ruled out before the cast below, which would turn -1 into a huge peer handle.
  if (owner == -1) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return;
  }
  if (owner != 0) {
    if (CDempPeer* peer = GetPeer(static_cast<uint64_t>(owner))) {
      CSdempPduDSFullUpdate fullUpdate(aPath);
      peer->SendPdu(fullUpdate);
    }
    return;
  }
  // The path is all that NotifyClientBufferFull reads, so the update carries nothing else.
  SdempDataPtr update(new SdempData);
  update->path = aPath;
  AddToNotifyList(SDEMP_MSG_TYPE_CLIENT_BUFFER_FULL, 0, {update});
}

// Counts only what is still queued: neither a pending join result nor a batch that
// CheckNotification has already taken is included.
size_t sdemp_conference_client::GetNotifyCount(bool aAudio) {
  Guard guard(m_notifyMutex);
  return aAudio ? m_audioList.size() : m_notifyList.size();
}

// Copies both values under one lock, so callback and user data belong together, and the caller can
// make the call with the mutex released.
sdemp_conference_client::Target sdemp_conference_client::ConferenceTarget() {
  Guard guard(m_notifyMutex);
  return Target{m_callback, m_userData};
}

sdemp_conference_client::Target sdemp_conference_client::TargetFor(const std::string& aPath) {
  Target target;
  if (FindRegistration(aPath, target.callback, target.userData)) return target;
  return ConferenceTarget();
}

// Only an ordinary poll delivers the join result and opens delivery. An audio poll returns
// empty-handed until that has happened, and its packets stay queued meanwhile.
void sdemp_conference_client::CheckNotification(int aAudioSwitch) {
  if (aAudioSwitch == 0) {
    uint16_t type = 0;
    uint32_t result = 0;
    {
      // Reading and clearing under one lock delivers a result once; one that arrives during the
      // callback below waits for the next poll.
      Guard guard(m_notifyMutex);
      type = m_pendingJoinType;
      result = m_pendingJoinResult;
      m_pendingJoinType = 0;
      m_pendingJoinResult = 0;
    }
    if (type != 0) {
      Notify(Notification{type, result, {}});
      // Set after the callback has returned, so the application has heard of the join before any
      // data. A failed result closes delivery again.
      m_notifyOpen = result == 0;
      if (result != 0)
        RT_LOG_INFO("[Sdemp]" << "CheckNotification, join confere failed !" << " this=" << static_cast<void*>(this));
      else
        RT_LOG_INFO("[Sdemp]" << "CheckNotification, join conference success, we can notify data to application now!"
                              << " this=" << static_cast<void*>(this));
    }
  }
  if (!m_notifyOpen) return;
  std::list<Notification> taken;
  {
    Guard guard(m_notifyMutex);
    // The swap empties the shared list in one step, so the worker can go on queueing while the
    // callbacks run without the mutex. What it adds meanwhile is left for the next poll.
    taken.swap(aAudioSwitch ? m_audioList : m_notifyList);
    (aAudioSwitch ? m_audioDeliveryWait : m_videoDeliveryWait).Taken();
  }
  LogQueueLengths(taken.size());
  // The callback is looked up again before each delivery, so clearing it from inside one stops the
  // loop. What remains in the batch is then discarded, not put back.
  while (!taken.empty() && ConferenceTarget().callback) {
    Notify(taken.front());
    taken.pop_front();
  }
}

void sdemp_conference_client::LogQueueLengths(size_t aTaken) {
  const uint32_t now = GetTickCountMs();
  if (!StatisticsDue(now)) return;
  s_lastStatistics = now;
  // The first number is the batch just taken, from whichever list was polled; the second is always
  // the present length of the ordinary list.
  RT_LOG_DEBUG("[Sdemp]" << "CheckNotification, notifyList(" << static_cast<uint64_t>(aTaken) << ")"
                         << ",  m_notify_list(" << static_cast<uint64_t>(GetNotifyCount(false)) << ")"
                         << " this=" << static_cast<void*>(this));
}

// A successful join has no updates and falls through to NotifyResourceUpdate, which reports it
// with a count of 0 and no record.
void sdemp_conference_client::Notify(const Notification& aNotification) {
  switch (aNotification.type) {
    case SDEMP_MSG_TYPE_PEER_MESSAGE: NotifyMessage(aNotification.updates); return;
    case SDEMP_MSG_TYPE_CLIENT_BUFFER_FULL:
      if (!aNotification.updates.empty()) NotifyClientBufferFull(aNotification.updates.front()->path);
      return;
    case SDEMP_MSG_TYPE_CLIENT_DATA: NotifyClientData(aNotification.updates); return;
    default: break;
  }
  if (aNotification.type == SDEMP_MSG_TYPE_JOINED && aNotification.value != 0) {
    RT_LOG_DEBUG("[Sdemp]" << "callback to application, msg=" << 1 << ", reason=" << aNotification.value
                           << " this=" << static_cast<void*>(this));
    const Target target = ConferenceTarget();
    if (target.callback) target.callback(target.userData, m_handle, SDEMP_MSG_TYPE_JOINED, aNotification.value, 0, nullptr);
    return;
  }
  NotifyResourceUpdate(aNotification.type, aNotification.value, aNotification.updates);
}

void sdemp_conference_client::NotifyResourceUpdate(int aType, uint32_t aValue, const SdempDataList& aList) {
  if (aList.empty()) {
    const Target target = ConferenceTarget();
    if (target.callback) target.callback(target.userData, m_handle, static_cast<int16_t>(aType), aValue, 0, nullptr);
    return;
  }
  // One callback per update, each with a count of 1: a list of three makes three calls. The record
  // is a local of the loop, so its pointer is good only until the callback returns.
  for (const SdempDataPtr& update : aList) {
    if (!update) {
      RtLogAssertFailed(__FILE__, __LINE__, "(*i).Get()");
      continue;
    }
    // Without a conference callback nothing is delivered here, not even to a callback registered
    // for the path.
    if (!ConferenceTarget().callback) continue;
    const Target target = TargetFor(update->path);
    sdemp_data record;
    update->ToRecord(record);
    if (update->data_type == SDEMP_DATA_TYPE_DOC_SHARE)
      RT_LOG_DEBUG("[Sdemp]" << "NotifyResourceUpdate, path=" << update->path.c_str() << ", type="
                             << update->data_type << ", action=" << update->action << ", priority=" << update->priority
                             << ", len=" << record.param_bs.len << ", call function="
                             << reinterpret_cast<const void*>(target.callback) << ", call param = " << target.userData
                             << ", confid=" << m_confId.c_str() << " this=" << static_cast<void*>(this));
    if (target.callback) target.callback(target.userData, m_handle, static_cast<int16_t>(aType), aValue, 1, &record);
  }
}

void sdemp_conference_client::NotifyMessage(const SdempDataList& aList) {
  for (const SdempDataPtr& update : aList) {
    const uint32_t length = update->GetBlockLength();
    // The buffer's length is cast to 16 bits below: 65535 bytes still fit, while 65536 would be
    // announced as 0.
    if (length > 0xFFFF) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_conference_client::NotifyMessage, message too long, path=" << update->path.c_str()
                             << ", len=" << length << " this=" << static_cast<void*>(this));
      continue;
    }
    const Target target = TargetFor(update->path);
    if (!target.callback) continue;
    const std::string bytes = update->param_bs ? update->param_bs->FlattenChained() : std::string();
    // Points into the local string, so the application must copy what it wants to keep before it
    // returns.
    sdemp_buffer buffer{static_cast<uint16_t>(bytes.size()), bytes.data()};
    // The sender as numbers: the length of its uid text and the user id that text encodes.
    const auto uidLength = static_cast<uint32_t>(update->uid.size());
    // DecodeUid gets a bare pointer and no length, so a uid of fewer than two characters is
    // reported as sender 0 instead.
    const uint32_t sender = update->uid.size() >= 2 ? DecodeUid(update->uid.data()) : 0;
    target.callback(target.userData, m_handle, SDEMP_MSG_TYPE_PEER_MESSAGE, uidLength, sender, &buffer);
  }
}

void sdemp_conference_client::NotifyClientBufferFull(const std::string& aPath) {
  RT_LOG_WARN("[Sdemp]"
              << "sdemp_conference_client::NotifyClientBufferFull, Receive SDEMP_MSG_TYPE_CLIENT_BUFFER_FULL, path="
              << aPath.c_str() << " this=" << static_cast<void*>(this));
  const Target target = TargetFor(aPath);
  // The last argument is the path as zero-terminated text, not a record; the application tells by
  // the message type.
  if (target.callback)
    target.callback(target.userData, m_handle, SDEMP_MSG_TYPE_CLIENT_BUFFER_FULL, 0, 0, const_cast<char*>(aPath.c_str()));
}

void sdemp_conference_client::NotifyClientData(const SdempDataList& aList) {
  for (const SdempDataPtr& update : aList) {
    if (!update->param_bs) continue;
    // Decoding works on a duplicate chain, which is destroyed whether or not it succeeds; the
    // update keeps its own.
    CRtMessageBlock* bytes = update->param_bs->DuplicateChained();
    CSdempPdu* pdu = nullptr;
    const int ret = CSdempPdu::DecodePdu(*bytes, pdu, nullptr);
    bytes->DestroyChained();
    if (ret != RT_OK) {
      // Only this one is lost; the rest of the list is still delivered.
      RtLogAssertFailed(__FILE__, __LINE__, "!ret");
      continue;
    }
    // The holder takes its reference before the one from decoding is released; the other order
    // could delete the pdu. From here on each way out of the loop body frees it.
    CRtAutoPtr<CSdempPdu> held(pdu);
    pdu->ReleaseReference();
    if (pdu->GetType() != SDEMP_PDU_TYPE_CLIENT_DATA) {
      RtLogAssertFailed(__FILE__, __LINE__, "false");
      continue;
    }
    const auto& clientData = static_cast<CSdempPduClientData&>(*pdu);
    std::string payload = clientData.payload ? clientData.payload->FlattenChained() : std::string();
    // Client data goes to the conference callback alone; registrations by path are not consulted.
    // The payload's size travels in the count argument.
    const Target target = ConferenceTarget();
    if (target.callback)
      target.callback(target.userData, m_handle, SDEMP_MSG_TYPE_CLIENT_DATA, 0, static_cast<uint32_t>(payload.size()),
                      payload.data());
  }
}
