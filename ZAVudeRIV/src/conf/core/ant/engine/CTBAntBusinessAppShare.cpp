/*
 * Keeps the application share and the video scanner listed as documents of the engine and decides
 * when their video plays. Share records from the data tree go through HandleModuleInfoAs, which
 * compares them with m_asInfo and brings the module objects, the document list and the page keys
 * into line; stream updates go through HandleAsVideo. Playback needs two things that may come in
 * either order: a Play call, remembered in a play flag, and a stream path or scanner uid.
 * Whichever comes second starts playback, if the view allows it, and sets the subscribed flag. The
 * handlers of received updates take no lock themselves; the public operations do.
 */
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/SplitResourcePath.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CASP2PInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntDataTree.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/engine/cfg/ITbConfCfg.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"

namespace {

constexpr uint32_t kToOwner = 1;

// Accepts a path of four parts whose first is AS and whose last begins with VIDEO. Searching from
// position 0 tests the prefix alone, so VIDEO2 passes and MYVIDEO does not.
bool IsAsVideoPath(const char* aPath) {
  std::vector<std::string> parts;
  return SplitResourcePath(parts, aPath) == 0 && parts.size() == 4 && parts[0] == "AS" && parts[3].rfind("VIDEO", 0) == 0;
}

}  // namespace

// The page keys must go last: when the share is on screen, _DelModuleDocInfo moves the view to a
// neighbouring document, and it finds that neighbour from the shown document's place among the
// keys.
void CTBAntBusiness::RemoveAppShareDocument(uint32_t aDocId) {
  if (CAntModule* module = FindModule(kAntModuleAppShare)) module->DeleteDoc(static_cast<int32_t>(aDocId));
  _DelModuleDocInfo(kAntModuleAppShare, aDocId);
  RemoveDocPageKeys(kAntModuleAppShare, aDocId);
}

// Applies a share record as a difference to m_asInfo. The annotation status doubles as the page id
// of the share's document, so a change from 0 to 5 lists page 5 and takes page 0 out. Apart from
// partial hiding, m_asInfo keeps the previous share until the last statement, because the
// comparisons and removals on the way read the old ids from it.
void CTBAntBusiness::HandleModuleInfoAs(const sdemp_update_record& aUpdate) {
  if (aUpdate.param_bs.data == nullptr || aUpdate.param_bs.len == 0) return;
  CASInfo info;
  CTBMemArchive archive(reinterpret_cast<unsigned char*>(const_cast<char*>(aUpdate.param_bs.data)), aUpdate.param_bs.len,
                        false);
  info.SerializeFromArchive(archive);
  ANT_LOG_INFO("CTBAntBusiness::HandleModuleInfoAs,docid, " << info.GetDocId() << ",GetAnnotationStatus,"
                                                            << info.GetAnnotationStatus());
  if (info.Differs(m_asInfo)) {
    m_asInfo.SetPartialHiding(info.GetPartialHiding());
    if (m_pSink && (info.GetFlags() & CASInfo::kAnnouncePartialHiding)) {
      m_pSink->TbAntSink_OnAsAntASContentPartialHiding(info.GetPartialHiding());
    }
    const uint32_t oldDoc = m_asInfo.GetDocId();
    const int32_t oldStatus = m_asInfo.GetAnnotationStatus();
    const uint32_t newDoc = info.GetDocId();
    const int32_t newStatus = info.GetAnnotationStatus();
    // A low id of 0 stands for no running share, so the document is taken out instead of being
    // listed.
    if (info.GetIdLow() == 0) {
      RemoveAppShareDocument(newDoc);
    } else {
      if (m_asInfo.GetIdLow() != 0 && oldDoc != newDoc) RemoveAppShareDocument(oldDoc);
      const bool statusChanged = newStatus != oldStatus;
      if (statusChanged) {
        m_bAsAntStatus = newStatus != 0;
        if (m_pSink) m_pSink->TbAntSink_OnAsAntStatusChanged(m_bAsAntStatus != 0);
      }
      // The entry, its page and the key have to exist before ShowPage below: _SetCurShow refuses a
      // page the document list lacks, and paging looks for the shown page among the keys. If a
      // share is already on screen, _ModifyModuleDocInfo_AddPage requests the new page itself.
      _AddModuleDocInfo(kAntModuleAppShare, newDoc, uint32_t(newStatus), std::string(), info.GetWidth(), info.GetHeight());
      CAntDoc* doc = _CreateModule(kAntModuleAppShare)->CreateDoc(static_cast<int32_t>(newDoc), true);
      _ModifyModuleDocInfo_AddPage(kAntModuleAppShare, newDoc, uint32_t(newStatus));
      AddPageKey({kAntModuleAppShare, newDoc, uint32_t(newStatus), 0});
      if (statusChanged) {
        if (m_asInfo.GetIdLow() != 0 && m_asInfo.GetIdLow() != info.GetIdLow()) doc->DeletePage(oldStatus);
        CAntPage* page = doc->CreatePage(newStatus, true);
        if (newStatus == 0 && m_pSink) m_pSink->TbAntSink_OnAntPageClearscreen(kAntModuleAppShare, int32_t(oldDoc), oldStatus);
        // The old page leaves after the new one was listed, so a share that keeps its document is
        // not left without a page in between. If the old document was removed above, the lookup
        // gives null.
        if (ModuleDocInfo* old = FindDocInfo(kAntModuleAppShare, oldDoc)) {
          std::erase(old->pages, uint32_t(oldStatus));
        }
        if (m_pSink) m_pSink->TbAntSink_OnAntPageDel(kAntModuleAppShare, int32_t(oldDoc), oldStatus);
        RemovePageKey({kAntModuleAppShare, oldDoc, uint32_t(oldStatus), 0});
        if (page != nullptr) {
          page->ResendBgPic(kAntModuleAppShare, int32_t(oldDoc));
        } else {
          ANT_LOG_ERROR("CTBAntBusiness::HandleModuleInfoAs() create page failed,pPageAsBgpic," << page << ",pPage" << page);
        }
        if (m_bSynchr) ShowPage(kAntModuleAppShare, int32_t(newDoc), newStatus);
      }
    }
  }
  m_asInfo.CopyFrom(info);
}

// The document id is read before the ids are cleared. With the low id at 0 the next record is
// handled as a first share: HandleModuleInfoAs then has no earlier document to remove.
void CTBAntBusiness::HandleModuleInfoAsDeleted() {
  RemoveAppShareDocument(m_asInfo.GetDocId());
  m_asInfo.SetAnnotationStatus(0);
  m_asInfo.SetIdHigh(0);
  m_asInfo.SetIdLow(0);
  m_asInfo.SetValue1(0);
}

void CTBAntBusiness::HandleAsVideo(const sdemp_update_record& aUpdate) {
  if (!IsAsVideoPath(aUpdate.path)) return;
  // The presenter takes nothing from the stream, so its path is not recorded here either.
  if (m_myUid == m_presenterUid) {
    ANT_LOG_INFO("CTBAntBusiness::HandleAsVideo() - presenter");
    return;
  }
  switch (aUpdate.action) {
    case CAntNetwork::kModify:
      OnAsVideoFrame(aUpdate);
      break;
    case CAntNetwork::kDelete:
      ANT_LOG_INFO("CTBAntBusiness::HandleAsVideo destroy -- path = , action = " << aUpdate.path << int(aUpdate.action));
      m_strAsVideoPath.clear();
      // A view that neither follows the meeting nor shows the share keeps its play and subscribed
      // flags; StopPlayAntASVideo clears them later.
      if (m_bSynchr || m_mySyncInfo.nModuleType == kAntModuleAppShare) {
        m_bAsAntStatus = 0;
        if (m_bAsVideoPlay && m_bAsVideoSubscribed) {
          m_bAsVideoPlay = 0;
          m_bAsVideoSubscribed = 0;
          ANT_LOG_INFO("CTBAntBusiness::HandleAsVideo() - unscrible");
          // The path comes from the update because the stored one was cleared above. The play flag
          // is cleared too, so a new stream starts only after another PlayAntASVideo.
          const int32_t result = m_tree->Subscribe(aUpdate.path, false);
          if (result != 0) {
            ANT_LOG_ERROR("CTBAntBusiness::HandleAsVideo() - sdemp_conf_data_subscribe() unsubscribe failed,path"
                          << aUpdate.path << ",ret=" << result);
          }
          if (m_pSink) m_pSink->TbAntSink_OnAsAntStopPlayVideo();
        }
      } else {
        ANT_LOG_INFO("CTBAntBusiness::HandleAsVideo,not synchr and not show as");
      }
      break;
    case CAntNetwork::kCreate:
      ANT_LOG_INFO("CTBAntBusiness::HandleAsVideo create -- path = , action = " << aUpdate.path << int(aUpdate.action));
      // Recorded before the view is checked, so that PlayAntASVideo can still subscribe later when
      // this update returns early.
      m_strAsVideoPath = aUpdate.path;
      if (m_mySyncInfo.nModuleType != kAntModuleAppShare) {
        if (!m_bSynchr) {
          ANT_LOG_INFO("CTBAntBusiness::HandleAsVideo,not synchr and not show as");
          return;
        }
        m_bAsAntStatus = 0;
        if (m_pSink) m_pSink->TbAntSink_OnAsAntStatusChanged(false);
        // Starting from a copy of the current record carries over the view values that are not set
        // here.
        TBSYNCINFO shown = m_mySyncInfo;
        shown.nValue1 = kSyncFlagEngine;
        shown.nModuleType = kAntModuleAppShare;
        shown.nDocId = static_cast<int32_t>(m_asInfo.GetDocId());
        shown.nPageId = m_asInfo.GetAnnotationStatus();
        RequestSync(shown);
      }
      // Subscribes only if PlayAntASVideo was called before the stream existed; otherwise that
      // call subscribes by the path stored above.
      if (m_bAsVideoPlay && !m_bAsVideoSubscribed) {
        ANT_LOG_INFO("CTBAntBusiness::HandleAsVideo() - subscribe");
        SubscribeAsVideo(true);
      }
      break;
    default:
      break;
  }
}

// Hands one decoded frame to the sink. The client type selects the header layout, 3 and 5 taking
// Unpack and other values UnpackLegacy, so without a configuration the frame is dropped. Null data
// is passed on with length 0, whatever length the record claims.
void CTBAntBusiness::OnAsVideoFrame(const sdemp_update_record& aUpdate) {
  if (m_pITbConfCfg == nullptr) return;
  const char* data = aUpdate.param_bs.data;
  const uint32_t length = data == nullptr ? 0 : aUpdate.param_bs.len;
  VideoStreamHeader frame;
  const uint8_t* payload = nullptr;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  const int format = m_pITbConfCfg->GetClientType();
  const bool current = format == 3 || format == 5;
  if (!(current ? frame.Unpack(bytes, length, payload) : frame.UnpackLegacy(bytes, length, payload))) {
    ANT_LOG_ERROR("CTBAntBusiness::HandleAsVideo() - Decode Video Stream Failed, length=" << length);
    return;
  }
  if (m_pSink) m_pSink->TbAntSink_OnAsAntVideoData(frame, payload, frame.payloadLength);
}

// Needs a stored path, which the callers check or have just set. The flag follows the request and
// not its result: a failed Subscribe is logged, and the sink is told to start or stop all the
// same.
void CTBAntBusiness::SubscribeAsVideo(bool aOn) {
  m_bAsVideoSubscribed = aOn;
  const int32_t result = m_tree->Subscribe(m_strAsVideoPath.c_str(), aOn);
  if (result != 0) {
    ANT_LOG_ERROR("CTBAntBusiness::HandleAsVideo() - sdemp_conf_data_subscribe() " << (aOn ? "subscribe" : "unsubscribe")
                                                                                   << " failed,path" << m_strAsVideoPath
                                                                                   << ",ret=" << result);
  }
  if (m_pSink) {
    if (aOn) {
      m_pSink->TbAntSink_OnAsAntStartPlayVideo();
    } else {
      m_pSink->TbAntSink_OnAsAntStopPlayVideo();
    }
  }
}

int CTBAntBusiness::PlayAntASVideo() {
  const std::lock_guard lock(m_storeMutex);
  if (m_bAsVideoPlay) {
    ANT_LOG_INFO("CTBAntBusiness::PlayAntASVideo, has play");
    return kMissing;
  }
  // The wish is kept even if no stream exists yet: the call then returns kMissing, and
  // HandleAsVideo subscribes when the stream is created.
  m_bAsVideoPlay = 1;
  if (m_strAsVideoPath.empty()) {
    ANT_LOG_INFO("CTBAntBusiness::PlayAntASVideo, subscrbile path null");
    return kMissing;
  }
  ANT_LOG_INFO("CTBAntBusiness::PlayAntASVideo() - subscrbile");
  SubscribeAsVideo(true);
  return kOk;
}

int CTBAntBusiness::StopPlayAntASVideo() {
  const std::lock_guard lock(m_storeMutex);
  // Cleared before the other checks, so that a wish still waiting for a stream is withdrawn as
  // well.
  m_bAsVideoPlay = 0;
  if (!m_bAsVideoSubscribed) {
    ANT_LOG_INFO("CTBAntBusiness::StopPlayAntASVideo, has not subscrbile ");
    return kMissing;
  }
  // The path can be gone while the flag is still set, when the stream was deleted while the view
  // neither followed the meeting nor showed the share. There is nothing to unsubscribe then, and
  // only the flag is reset.
  if (m_strAsVideoPath.empty()) {
    m_bAsVideoSubscribed = 0;
    ANT_LOG_INFO("CTBAntBusiness::StopPlayAntASVideo, subscrbile path null");
    return kMissing;
  }
  ANT_LOG_INFO("CTBAntBusiness::StopPlayAntASVideo() - unscrible");
  SubscribeAsVideo(false);
  return kOk;
}

// Sends the request along the share's own path, for example /AS/3/7 for high id 3 and low id 7.
// IsAsAnnotating locks again, which the recursive mutex permits. After the first check the return
// value is the tree's, not one of the Result codes.
int CTBAntBusiness::AsRequesStartAnnotation(uint8_t aRequest) {
  const std::lock_guard lock(m_storeMutex);
  if (IsAsAnnotating()) {
    ANT_LOG_INFO("CTBAntBusiness::AsRequesStartAnnotation,has annotation");
    return kMissing;
  }
  CASP2PInfo request;
  request.SetSubType(CASP2PInfo::kAnnotationRequest);
  request.SetSender(m_myUid);
  request.SetRequestValue(aRequest);
  CTBMemArchive archive;
  request.SerializeToArchive(archive);
  const std::string path = "/AS/" + std::to_string(m_asInfo.GetIdHigh()) + "/" + std::to_string(m_asInfo.GetIdLow());
  // The buffer points into the archive's memory, so the archive has to outlive SendToPeer.
  const sdemp_buffer buffer{static_cast<uint16_t>(archive.GetLength()), reinterpret_cast<const char*>(archive.GetBuffer())};
  const int result = m_tree->SendToPeer(path.c_str(), kToOwner, buffer);
  ANT_LOG_INFO("AsRequesStartAnnotation,path" << path << " ,ret," << result);
  return result;
}

// Lists the scanner with the uid as document id and the channel as page id: uid 12 on channel 1
// becomes document 12, page 1. Listing comes before the view checks, so kMissing means that the
// scanner is known but not shown or started from here.
int CTBAntBusiness::VideoScannerEnable(uint16_t aUid, uint32_t aChannel) {
  const std::lock_guard lock(m_storeMutex);
  ANT_LOG_INFO("CTBAntBusiness::VideoScannerEnable");
  // Compared before the members are overwritten; afterwards it would be true for any scanner.
  const bool same = m_scanerUid == aUid && m_nScanerChannel == aChannel;
  m_scanerUid = aUid;
  m_nScanerChannel = aChannel;
  _AddModuleDocInfo(kAntModuleVideoScanner, aUid, aChannel, std::string(), 0, 0);
  _CreateModule(kAntModuleVideoScanner)->CreateDoc(aUid, true)->CreatePage(static_cast<int32_t>(aChannel), true);
  _ModifyModuleDocInfo_AddPage(kAntModuleVideoScanner, aUid, aChannel);
  AddPageKey({kAntModuleVideoScanner, aUid, aChannel, 0});
  // Reads the view after the page was added, which may itself have moved the view to the scanner
  // when no page had been shown before.
  if (!m_bSynchr && m_mySyncInfo.nModuleType != kAntModuleVideoScanner) {
    ANT_LOG_INFO("CTBAntBusiness::VideoScannerEnable,not synchr and not show video scaner");
    return kMissing;
  }
  if (m_mySyncInfo.nModuleType == kAntModuleAppShare) {
    ANT_LOG_INFO("CTBAntBusiness::VideoScannerEnable,show as,can't show videoscanner");
    return kMissing;
  }
  // Enabling the scanner that is already on screen again makes no second request; another uid or
  // channel does.
  if (!(m_mySyncInfo.nModuleType == kAntModuleVideoScanner && same)) {
    TBSYNCINFO shown = m_mySyncInfo;
    shown.nValue1 = kSyncFlagEngine;
    shown.nModuleType = kAntModuleVideoScanner;
    shown.nDocId = aUid;
    shown.nPageId = static_cast<int32_t>(aChannel);
    RequestSync(shown);
  }
  if (m_bScanerPlay && !m_bScanerSubscribed) {
    m_bScanerSubscribed = 1;
    ANT_LOG_INFO("CTBAntBusiness::VideoScannerEnable() - subscribe");
    if (m_pSink) m_pSink->TbAntSink_OnScanerVideoStartPlayVideo(aUid, aChannel);
  }
  return kOk;
}

int CTBAntBusiness::VideoScannerDisable(uint16_t aUid, uint32_t aChannel) {
  const std::lock_guard lock(m_storeMutex);
  ANT_LOG_INFO("CTBAntBusiness::VideoScannerDisable");
  // Same order as in RemoveAppShareDocument: the keys stay until the view has moved to a
  // neighbour.
  if (CAntModule* module = FindModule(kAntModuleVideoScanner)) module->DeleteDoc(aUid);
  _DelModuleDocInfo(kAntModuleVideoScanner, aUid);
  RemoveDocPageKeys(kAntModuleVideoScanner, aUid);
  // Uid 0 stands for no scanner in PlayAntScanerVideo and StopPlayAntScanerVideo.
  m_scanerUid = 0;
  m_nScanerChannel = 0;
  if (!m_bSynchr && m_mySyncInfo.nModuleType != kAntModuleVideoScanner) {
    ANT_LOG_INFO("CTBAntBusiness::VideoScannerDisable,not synchr and not show video scaner");
    return kMissing;
  }
  if (m_bScanerPlay && m_bScanerSubscribed) {
    m_bScanerPlay = 0;
    m_bScanerSubscribed = 0;
    if (m_pSink) m_pSink->TbAntSink_OnScanerVideoStopPlayVideo(aUid, aChannel);
  }
  return kOk;
}

int CTBAntBusiness::PlayAntScanerVideo() {
  const std::lock_guard lock(m_storeMutex);
  if (m_bScanerPlay) {
    ANT_LOG_INFO("CTBAntBusiness::PlayAntScanerVideo, has play");
    return kMissing;
  }
  // As with the share's video, the wish outlives a kMissing result, and VideoScannerEnable starts
  // playback once a scanner is there. No tree path is subscribed; the sink is told the uid and
  // channel.
  m_bScanerPlay = 1;
  if (m_scanerUid == 0) {
    ANT_LOG_INFO("CTBAntBusiness::PlayAntScanerVideo, subscrbile path null");
    return kMissing;
  }
  m_bScanerSubscribed = 1;
  if (m_pSink) m_pSink->TbAntSink_OnScanerVideoStartPlayVideo(m_scanerUid, m_nScanerChannel);
  return kOk;
}

int CTBAntBusiness::StopPlayAntScanerVideo() {
  const std::lock_guard lock(m_storeMutex);
  m_bScanerPlay = 0;
  if (!m_bScanerSubscribed) {
    ANT_LOG_INFO("CTBAntBusiness::StopPlayAntScanerVideo, has not subscrbile ");
    return kMissing;
  }
  // Reset before the uid check, so the flag does not survive a scanner that has already been
  // disabled.
  m_bScanerSubscribed = 0;
  if (m_scanerUid == 0) {
    ANT_LOG_INFO("CTBAntBusiness::StopPlayAntScanerVideo, subscrbile path null");
    return kMissing;
  }
  ANT_LOG_INFO("CTBAntBusiness::StopPlayAntScanerVideo() - unscrible");
  if (m_pSink) m_pSink->TbAntSink_OnScanerVideoStopPlayVideo(m_scanerUid, m_nScanerChannel);
  return kOk;
}
