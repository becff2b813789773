/*
 * Shares a local picture as a one-page document, removes shared documents, and keeps the list and
 * limit behind both. SharePicture converts the file, writes the index, folder, info, page and
 * background records to the tree, then builds the same document locally and asks for a sync to it.
 * DelDocShare undoes this for the presenter. m_dsInfos is the common state: it decides the limit,
 * which ids are taken and how many pages a deletion walks.
 */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntDataTree.h"
#include "ZAVudeRIV/src/conf/engine/cfg/ITbConfCfg.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMobileSummaryData.h"
#include "ndf/trunk/src/NDFServerLib/NDFServerLib.h"

namespace {

// A twip is 1/1440 inch, so at 96 pixels per inch a pixel is 1440 / 96 = 15 twips.
constexpr uint32_t kShareTwipsPerPixel = 15;

// An unreadable file and an empty one both give an empty string, so the caller cannot tell them
// apart.
std::string ReadWholeFile(const char* aPath) {
  std::ifstream file(aPath, std::ios::binary);
  return file ? std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()) : std::string();
}

}  // namespace

// Returns a pointer into m_dsInfos, or null for an unknown id. It stays valid until that entry is
// removed, but the lock ends with the call, so a caller that goes on using the pointer should hold
// m_storeMutex itself.
const CDSInfo* CTBAntBusiness::FindDSInfo(uint32_t aDocId) const {
  const std::lock_guard lock(m_storeMutex);
  for (const CDSInfo& info : m_dsInfos) {
    if (static_cast<uint32_t>(info.GetDocId()) == aDocId) return &info;
  }
  return nullptr;
}

void CTBAntBusiness::RemoveDSInfo(uint32_t aDocId) {
  m_dsInfos.remove_if([&](const CDSInfo& aInfo) { return static_cast<uint32_t>(aInfo.GetDocId()) == aDocId; });
}

// True means no further share may start. A missing configuration counts as reached, and a negative
// limit becomes 0, which refuses every share. With a limit of 3, two open documents still allow
// another and three do not.
bool CTBAntBusiness::ShareLimitReached(const char* aWhere) const {
  if (m_pITbConfCfg == nullptr) {
    ANT_LOG_ERROR("CTBAntBusiness::" << aWhere << "() - NULL == m_pITbConfCfg");
    return true;
  }
  const auto limit = static_cast<size_t>(std::max(m_pITbConfCfg->GetDocShareLimit(), 0));
  if (m_dsInfos.size() < limit) return false;
  ANT_LOG_ERROR("CTBAntBusiness::" << aWhere << "() - max doc number,cur page number:%d, max:%d" << m_dsInfos.size() << limit);
  return true;
}

// Answers with a status code, not an amount: kShareLimit when no more may be shared, otherwise
// kOk.
int CTBAntBusiness::IsSuperSharingDocsAmount() const {
  const std::lock_guard lock(m_storeMutex);
  return ShareLimitReached("IsSuperSharingDocsAmount") ? kShareLimit : kOk;
}

// Returns 0 on success, -1 if the file does not open, -2 if it is empty and -3 if the conversion
// fails. aPage is written only on success.
int CTBAntBusiness::_ConvertJPEG2NDF(const char* aPath, uint32_t aWidth, uint32_t aHeight, uint32_t aDocId,
                                     std::string& aPage) {
  std::ifstream file(aPath, std::ios::binary);
  if (!file) {
    ANT_LOG_ERROR("CTBAntBusiness::_ConvertJPEG2NDF,open file error." << aPath);
    return -1;
  }
  const std::string bytes(std::istreambuf_iterator<char>(file), {});
  if (bytes.empty()) {
    ANT_LOG_ERROR("CTBAntBusiness::_ConvertJPEG2NDF,file size is not right.");
    return -2;
  }
  uint8_t* page = nullptr;
  int32_t length = 0;
  const int32_t result = ConvertImage(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                                      aWidth, aHeight, aDocId, &page, &length, "");
  if (result != NDF_CONVERT_OK || length <= 0 || page == nullptr) {
    // The buffer is released on failure too, since the converter may have set it before the result
    // or length was rejected.
    FreeNDFBuffer(&page);
    ANT_LOG_ERROR("CTBAntBusiness::_ConvertJPEG2NDF,convert picture error,result." << result);
    return -3;
  }
  // Copied out before the converter's buffer is released on the next line; the order cannot be
  // swapped.
  aPage.assign(reinterpret_cast<const char*>(page), static_cast<size_t>(length));
  FreeNDFBuffer(&page);
  ANT_LOG_INFO("CTBAntBusiness::_ConvertJPEG2NDF, successfully,size," << length);
  return 0;
}

// Puts the own uid in the high 16 bits and the share index in the low 16, so ids of different
// users do not collide: uid 3 and index 5 give 196613. The index itself is not cut to 16 bits:
// after 65535 comes 65536, whose low half 0 is skipped, then 65537 with low half 1.
uint32_t CTBAntBusiness::NextShareDocId() {
  uint32_t docId = 0;
  // Low halves wrap after 65535 shares: the ones still open are passed over, and so is 0.
  for (uint32_t tried = 0; tried <= 0xFFFF; ++tried) {
    ++m_nShareIndex;
    docId = (static_cast<uint32_t>(m_myUid) << 16) | (m_nShareIndex & 0xFFFF);
    if ((m_nShareIndex & 0xFFFF) != 0 && FindDSInfo(docId) == nullptr) break;
  }
  return docId;
}

int CTBAntBusiness::SharePicture(const char* aPath, uint32_t aWidth, uint32_t aHeight) {
  const std::lock_guard lock(m_storeMutex);
  // Tested before an id is drawn, so a refused share does not use up an index.
  if (ShareLimitReached("SharePicture")) return kShareLimit;
  if (aPath == nullptr || std::ifstream(aPath).fail()) {
    ANT_LOG_ERROR("CTBAntBusiness::SharePicture - file not exist");
    return kMissing;
  }
  const uint32_t docId = NextShareDocId();
  ANT_LOG_INFO("CTBAntBusiness::SharePicture, docID" << docId << ",index," << m_nShareIndex);
  std::string pagePdu;
  const int converted = _ConvertJPEG2NDF(aPath, aWidth, aHeight, docId, pagePdu);
  if (converted != 0 || pagePdu.empty()) {
    ANT_LOG_ERROR("CTBAntBusiness::SharePicture, if( nResult != 0 || nPagePduSize == 0 ), result" << converted);
    return kMissing;
  }
  const std::string indexPath = "/MeetingMgr/Info/DS/DocId";
  // The index is written as the raw bytes of the member, in this machine's byte order.
  const std::string index(reinterpret_cast<const char*>(&m_nShareIndex), sizeof m_nShareIndex);
  // CheckPath gives 0 for a path that exists. The index record is shared by all documents, so only
  // the first share creates it and later ones modify it.
  const bool indexExists = m_network.GetTree().CheckPath(indexPath.c_str()) == 0;
  m_network.Write(CAntNetwork::kResource, indexExists ? CAntNetwork::kModify : CAntNetwork::kCreate, 0, indexPath, 0,
                  CAntNetwork::kAllBits, index);
  const std::string doc = std::to_string(docId);
  // The folder comes first because the page record below is written beneath it.
  m_network.Write(CAntNetwork::kFolder, CAntNetwork::kCreate, 0, "/DS/" + doc, 0, 0);

  const std::string path = aPath;
  // Keeps what follows the last slash: "/tmp/a.jpg" gives "a.jpg". Without a slash, find_last_of
  // returns npos, adding 1 wraps to 0 and the whole path is kept.
  const std::string fileName = path.substr(path.find_last_of('/') + 1);
  CDSInfo info;
  info.SetDocId(static_cast<int32_t>(docId));
  info.SetPageCount(1);
  info.SetNameLength(static_cast<int32_t>(path.size()));
  info.SetName(path.c_str());
  info.SetFileNameLength(static_cast<int32_t>(fileName.size()));
  info.SetFileName(fileName.c_str());
  const std::string infoBytes = CTBMemArchive::BytesOf(info);
  const auto infoLength = static_cast<uint32_t>(infoBytes.size());
  m_network.Write(CAntNetwork::kResource, CAntNetwork::kCreate, 0, "/MeetingMgr/Info/DS/" + doc, infoLength, infoLength,
                  infoBytes);
  m_network.Write(CAntNetwork::kPulledData, CAntNetwork::kCreate, 0, "/DS/" + doc + "/1",
                  static_cast<uint32_t>(pagePdu.size()), 0, pagePdu);

  CTBPduMobileSummaryData summary(kAntModuleDocShare, docId, 1, 0);
  const std::string picture = ReadWholeFile(aPath);
  if (picture.empty()) ANT_LOG_ERROR("CTBAntBusiness::SharePicture failed,filesize=" << 0);
  summary.SetDataLength(static_cast<uint32_t>(picture.size()));
  summary.SetData(picture.data());
  summary.SetValue1(aWidth);
  summary.SetValue2(aHeight);
  summary.SetValue3(aWidth * kShareTwipsPerPixel);
  summary.SetValue4(aHeight * kShareTwipsPerPixel);
  summary.SetFlag(1);
  const std::string summaryBytes = CTBMemArchive::BytesOf(summary);
  const auto summaryLength = static_cast<uint32_t>(summaryBytes.size());
  // The local list, document and page are built only after this write succeeds, so a failed send
  // leaves no entry in m_dsInfos to count against the limit.
  const int sent = m_network.Write(CAntNetwork::kPulledData, CAntNetwork::kCreate, 2, "/BGPIC/DS/" + doc + "/100",
                                   summaryLength, summaryLength, summaryBytes);
  if (sent != 0) {
    ANT_LOG_ERROR("CTBAntBusiness::SharePicture - send image ret =" << sent);
    return kMissing;
  }

  if (FindModule(kAntModuleDocShare) == nullptr) ANT_LOG_INFO("CTBAntBusiness::SharePicture() - need to create ds module");
  // From here FindDSInfo knows the id, so a create record for it reaching HandleModuleInfoDs is
  // ignored instead of adding a second entry.
  CDSInfo& known = m_dsInfos.emplace_back();
  known.CopyFrom(info);
  known.SetCurPage(1);
  _AddModuleDocInfo(kAntModuleDocShare, docId, 1, path, known.GetArea().right - known.GetArea().left,
                    known.GetArea().bottom - known.GetArea().top);
  CAntDoc* document = _CreateModule(kAntModuleDocShare)->CreateDoc(static_cast<int32_t>(docId), false);
  CAntPage* page = document->CreatePage(1, false);
  _ModifyModuleDocInfo_AddPage(kAntModuleDocShare, docId, 1);
  AddPageKey({kAntModuleDocShare, docId, 1, 0});
  // The local page takes the summary that was sent, so showing the picture does not wait for it to
  // come back from the tree.
  if (page != nullptr) page->HandleSdempPageRecvCompleteBgpic(CAntBgpicPathInfo{kAntModuleDocShare, 8, int32_t(docId), 1, 0, 0}, summary);

  // Starts from the current sync info so that fields not set below keep their values.
  TBSYNCINFO shown = m_mySyncInfo;
  shown.nValue1 = kSyncFlagEngine;
  shown.nModuleType = kAntModuleDocShare;
  shown.nDocId = static_cast<int32_t>(docId);
  shown.nPageId = 1;
  shown.byValue1 = 0;
  shown.nValue2 = 0;
  shown.nValue3 = 0;
  // Pixels to twips, multiplying before dividing to stay exact in integers: 800 * 1440 / 96 =
  // 12000.
  shown.nValue4 = static_cast<int32_t>(aWidth * 1440u / 96u);
  shown.nValue5 = static_cast<int32_t>(aHeight * 1440u / 96u);
  // Requested last, when the document and page it names already exist locally.
  RequestSync(shown);
  _NotifyCurPage();
  return kOk;
}

// Only the presenter may remove a share. An id missing from m_dsInfos skips the page loop and the
// page keys, but the module and the network are still told to drop the document.
int CTBAntBusiness::DelDocShare(uint32_t aDocId) {
  const std::lock_guard lock(m_storeMutex);
  if (m_myUid != m_presenterUid) {
    ANT_LOG_ERROR("CTBAntBusiness::DelDocShare() - permission denied,need presenter");
    return kNeedPresenter;
  }
  _DelModuleDocInfo(kAntModuleDocShare, aDocId);
  CAntModule* module = FindModule(kAntModuleDocShare);
  if (const CDSInfo* info = FindDSInfo(aDocId)) {
    CAntDoc* doc = module == nullptr ? nullptr : module->FindDoc(static_cast<int32_t>(aDocId));
    // Pages count from 1, so a page count of 3 deletes pages 1, 2 and 3, each locally first and
    // then its strokes on the network.
    for (int32_t page = 1; doc != nullptr && page <= info->GetPageCount(); ++page) {
      doc->DeletePage(page);
      m_network.HandleFromAnnotationDelStroke(kAntModuleDocShare, aDocId, static_cast<uint32_t>(page));
    }
    RemoveDocPageKeys(kAntModuleDocShare, aDocId);
  }
  if (module != nullptr) module->DeleteDoc(static_cast<int32_t>(aDocId));
  m_network.HandleFromDelDoc(kAntModuleDocShare, static_cast<int32_t>(aDocId));
  // Must follow the page loop, which takes its page count from the entry removed here.
  RemoveDSInfo(aDocId);
  return kOk;
}
