/*
 * Turns local annotation changes into updates of the data tree: a method forms or receives a path,
 * maps the operation to an action and passes both to Write, which fills the record for the tree.
 * The paths follow the layout that the parsers take apart on receipt, so both sides must change
 * together. Strokes travel in serialised form, and an append sends just their new points. Placing
 * a picture takes two writes, the data and then the position. No written content is kept here;
 * callers learn the outcome from the return value.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImageAdd.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImagePosition.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"

namespace {

// A twip is 1/1440 inch, so 15 of them to a pixel means 96 pixels to the inch.
constexpr int32_t kPixelTwips = 15;
constexpr int32_t kBoardWidthPixels = 1920;
constexpr int32_t kBoardHeightPixels = 1080;
constexpr size_t kPositionNameBytes = 16;

// The arguments go straight into a C variable argument list, so each must fit its conversion and
// strings must be passed as char pointers. A path longer than 511 characters is cut, yet still
// terminated.
template <typename... Args>
std::string AntPath(const char* aFormat, Args... aArgs) {
  char path[512];
  std::snprintf(path, sizeof path, aFormat, aArgs...);
  return path;
}

// The picture file whole; empty when it is missing, empty or too large to place.
std::string ReadPictureFile(const std::string& aPath) {
  // Opening at the end lets tellg report the size. If that fails it gives -1, which the check for
  // sizes of zero or less also catches.
  std::ifstream file(aPath, std::ios::binary | std::ios::ate);
  if (!file) return std::string();
  const std::streamoff size = file.tellg();
  if (size <= 0 || size > CAntNetwork::kMaxPictureFileBytes) return std::string();
  std::string bytes(static_cast<size_t>(size), '\0');
  file.seekg(0);
  file.read(bytes.data(), size);
  // A read that delivers fewer bytes than asked puts the stream in a failed state, so a partly
  // read picture is dropped rather than returned.
  return file ? bytes : std::string();
}

}  // namespace

int32_t CAntNetwork::Register(const char* aPath, sdemp_callback aCallback, void* aUserData) {
  return m_tree.Register(aPath, aCallback, aUserData);
}

int32_t CAntNetwork::Write(uint8_t aDataType, uint8_t aAction, uint8_t aPriority, const std::string& aPath,
                           uint32_t aParamDw, uint32_t aParamDw2, const std::string& aData) {
  // The record borrows the path and data pointers instead of copying them, so both strings must
  // live until Modify returns. Empty data goes out as a null pointer with length 0.
  sdemp_update_record update;
  update.data_type = aDataType;
  update.action = aAction;
  update.priority = aPriority;
  update.path = aPath.c_str();
  update.param_dw = aParamDw;
  update.param_dw2 = aParamDw2;
  update.param_bs.len = static_cast<uint32_t>(aData.size());
  update.param_bs.data = aData.empty() ? nullptr : aData.data();
  return m_tree.Modify(update);
}

// Works on two paths. Creating, modifying and deleting the page act on its entry under "Create",
// while the start and end of a deletion create and remove a marker under "DeletePage".
// ParseAntPath turns that pair back into kPageDeleting and kPageDeleted. An unknown operation
// returns 1 before anything is written.
int CAntNetwork::HandleFromAnnotationPagePdu(int32_t aModule, int32_t aOperation, uint32_t aDocId, uint32_t aPageId) {
  std::string path;
  uint8_t action = 0;
  switch (aOperation) {
    case kPageCreate:
    case kPageModify:
    case kPageDelete:
      path = AntPath("%s/%s/%d/%d", AntModulePrefix(aModule), "Create", aDocId, aPageId);
      action = aOperation == kPageCreate ? kCreate : aOperation == kPageModify ? kModify : kDelete;
      break;
    case kPageDeleting:
    case kPageDeleted:
      path = AntPath("%s/%s/%u/%u", AntModulePrefix(aModule), "DeletePage", aDocId, aPageId);
      action = aOperation == kPageDeleting ? kCreate : kDelete;
      break;
    default:
      return 1;
  }
  const int result = Write(kResource, action, 0, path, 0, kAllBits);
  ANT_LOG_ERROR("CAntNetwork::HandleFromAnnotationPagePdu,path, " << path << ",action," << int(action) << ",ret," << result);
  return result;
}

int CAntNetwork::SendLastPageId(int32_t aModule, uint32_t aPageId) {
  if (aModule != kAntModuleWhiteboard) return 1;
  const std::string path = AntPath("%s/%s", "/Ant/WB", "PageId");
  // A CheckPath result of 0 is taken to mean that the resource is already there, so it is
  // modified; with any other result it is created.
  const uint8_t action = m_tree.CheckPath(path.c_str()) == 0 ? kModify : kCreate;
  // The id travels as its four bytes in memory order. DataLeadingWord reads them with the lowest
  // byte first, so the two agree on a little-endian machine.
  const std::string data(reinterpret_cast<const char*>(&aPageId), sizeof aPageId);
  const int result = Write(kResource, action, 0, path, 0, kAllBits, data);
  ANT_LOG_ERROR("CAntRemoteMgt::_SendLastPageId -- last pageid," << aPageId << ",nRet:" << result);
  return result;
}

int CAntNetwork::HandleFromAnnotationPdu(int32_t aModule, int32_t aOperation, uint32_t aDocId, uint32_t aPageId,
                                         const CAntObjPdu& aRecord) {
  // After the two prefix parts come document, page, owner and object id, which ParseObjectPath
  // reads as components 2 to 5.
  const std::string path =
      AntPath("%s/%u/%u/%d/%d", AntModulePrefix(aModule), aDocId, aPageId, int(aRecord.GetOwner()), aRecord.GetId());
  CTBMemArchive archive;
  aRecord.SerializeToArchive(archive);
  const std::string record(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength());
  int result = 0;
  uint8_t action = 0;
  switch (aOperation) {
    case kObjectAdd:
      action = kCreate;
      result = Write(kResource, action, 0, path, 0, kAllBits, record);
      break;
    case kObjectModify:
      action = kModify;
      result = Write(kResource, action, 0, path, 0, kAllBits, record);
      break;
    case kObjectDelete:
      action = kDelete;
      result = Write(kResource, action, 0, path, 0, kAllBits);
      break;
    case kObjectAppend: {
      const auto count = static_cast<int64_t>(aRecord.GetPoints().size());
      // A kind that cannot grow, or a stroke whose points have all been sent, counts as success
      // without a write.
      if (!CAntObjPdu::IsAppendableKind(aRecord.GetType()) || count <= aRecord.GetSentCount()) return 0;
      // The data tree appends the unsent points, the tail of the record, to the resource.
      const auto unsent = static_cast<size_t>(count - std::max(aRecord.GetSentCount(), 0)) * CAntObjPdu::kPointBytes;
      action = kModify;
      // Setting both parameters to kAllBits marks the update as an append; a full modify goes out
      // with the first one at 0.
      result = Write(kResource, action, 0, path, kAllBits, kAllBits, record.substr(record.size() - unsent));
      break;
    }
    default:
      return 1;
  }
  ANT_LOG_INFO("CAntRemoteMgt::HandleFromAnnotationPdu------path:" << path << ",action," << int(action) << ",return" << result);
  return result;
}

int CAntNetwork::HandleFromAnnotationDocPdu(int32_t aModule, int32_t aOperation, uint32_t aDocId) {
  if (aOperation != kDocCreate && aOperation != kDocDelete) return 1;
  const std::string path = AntPath("%s/%s/%u", AntModulePrefix(aModule), "Create", aDocId);
  const uint8_t action = aOperation == kDocCreate ? kCreate : kDelete;
  // The document is written as a folder because its pages are resources below it, at the same path
  // plus the page id.
  const int result = Write(kFolder, action, 0, path, kAllBits, 0);
  ANT_LOG_ERROR("CAntNetwork::HandleFromAnnotationDocPdu -- path:" << path << ",action," << int(action) << ",return" << result);
  return result;
}

int CAntNetwork::HandleFromAnnotationTabPdu(int32_t aModule, int32_t aOperation, uint32_t aDocId, uint32_t aPageId) {
  // No real action has the value 0, so it can stand for an operation that this method does not
  // handle.
  const uint8_t action = aOperation == kTabCreate ? kCreate : aOperation == kTabModify ? kModify : aOperation == kTabDelete ? kDelete : 0;
  if (action == 0) return 1;
  const std::string path = AntPath("%s/%s/%u", AntModulePrefix(aModule), "Tab", aDocId);
  const std::string page = std::to_string(static_cast<int32_t>(aPageId));
  // The page id is sent as decimal text with its closing zero byte: page 12 becomes three bytes,
  // '1', '2' and 0. TabPageId stops at that zero.
  const int result = Write(kResource, action, 0, path, 0, kAllBits, std::string(page.c_str(), page.size() + 1));
  ANT_LOG_ERROR("CAntNetwork::HandleFromAnnotationDocPdu -- path:" << path << ",action," << int(action) << ",return," << result);
  return result;
}

int CAntNetwork::HandleFromAnnotationShowWhiteboard(bool aShow) {
  const std::string path = AntPath("/w/wbcreate%d", 1);
  const uint8_t action = aShow ? kCreate : kDelete;
  const int result = Write(kResource, action, 0, path, 0, kAllBits);
  ANT_LOG_ERROR("CAntNetwork::HandleFromAnnotationShowWhiteboard -- path:" << path << ",action," << int(action) << ",return," << result);
  return result;
}

int CAntNetwork::HandleFromAnnotationDelStroke(int32_t aModule, uint32_t aDocId, uint32_t aPageId) {
  const std::string path = AntPath("%s/%u/%u", AntModulePrefix(aModule), aDocId, aPageId);
  // Deletes the page's folder, the parent of the owner and object parts in a stroke's path, with
  // one update instead of one for each stroke.
  const int result = Write(kFolder, kDelete, 0, path, 0, kAllBits);
  ANT_LOG_ERROR("CAntNetwork::HandleFromAnnotationDelStroke -- path:" << path << ",action," << int(kDelete) << ",return," << result);
  return result;
}

// The clearing of an owner's strokes is bracketed by a marker: it is created when clearing begins
// and deleted when it ends, which receivers see as kClearBegin and kClearEnd. The marker carries
// no data.
int CAntNetwork::HandleFromAnnotationClearAll(int32_t aModule, uint32_t aDocId, uint32_t aPageId, int32_t aOwner,
                                              bool aCreate) {
  const std::string path = AntPath("%s/%u/%u/%d/%s/%s", AntModulePrefix(aModule), aDocId, aPageId, aOwner, "ClnStroke", "Cln");
  const uint8_t action = aCreate ? kCreate : kDelete;
  const int result = Write(kResource, action, 0, path, 0, 0);
  ANT_LOG_ERROR("CAntNetwork::HandleFromAnnotationClearAll -- path:" << path << ",action," << int(action) << ",return," << result);
  return result;
}

int CAntNetwork::HandleFromDelWbBgpic(int32_t aDocId, int32_t aPageId) {
  return Write(kFolder, kDelete, 0, AntPath("%s/%d/%d", "/BGPIC/WB", aDocId, aPageId), 0, 0);
}

int CAntNetwork::HandleFromAnnotationBgpicRequest(const std::string& aPath) {
  // Asking for a background picture is a modify of its pulled data resource, sent with priority 2,
  // where HandleFromAnnotationPicRequest uses 0.
  const int result = Write(kPulledData, kModify, 2, aPath, 0, 0);
  ANT_LOG_INFO("CAntNetwork::HandleFromAnnotationBgpicRequest -- path=,action=,ret=" << aPath << int(kModify) << result);
  return result == 0 ? 0 : 1;
}

int CAntNetwork::HandleFromAnnotationBgpicChgPriority(const std::string& aPath) {
  const int result = Write(kPulledData, kChangePriority, 0, aPath, 0, 0);
  ANT_LOG_INFO("CAntNetwork::HandleFromAnnotationBgpicChgPriority -- path=,ret=" << aPath << result);
  return result == 0 ? 0 : 1;
}

// Unlike the two background methods above, this one hands back the tree's own result instead of
// reducing it to 0 or 1.
int CAntNetwork::HandleFromAnnotationPicRequest(const std::string& aPath) {
  const int result = Write(kPulledData, kModify, 0, aPath, 0, 0);
  ANT_LOG_INFO("CAntNetwork::HandleFromAnnotationPicRequest -- path=" << aPath << ",ret=" << result);
  return result;
}

int CAntNetwork::HandleFromDelDoc(int32_t aModule, int32_t aDocId) {
  struct Deletion {
    std::string path;
    uint8_t dataType;
    uint8_t priority;
    uint32_t paramDw2;
  };
  // The first three paths are fixed to document share; only the last one, the folder with the
  // document's strokes, depends on aModule.
  const Deletion deletions[] = {
      {AntPath("%s/%d", "/DS", aDocId), kFolder, 0, 0},
      {AntPath("%s/%d", "/MeetingMgr/Info/DS", aDocId), kResource, 0, 0},
      {AntPath("%s/%d", "/BGPIC/DS", aDocId), kFolder, 2, 0},
      {AntPath("%s/%u", AntModulePrefix(aModule), static_cast<uint32_t>(aDocId)), kFolder, 0, kAllBits},
  };
  int result = 0;
  // A failed deletion does not stop the ones after it. Each result is logged, but only that of the
  // last path reaches the caller.
  for (const Deletion& deletion : deletions) {
    result = Write(deletion.dataType, kDelete, deletion.priority, deletion.path, 0, deletion.paramDw2);
    ANT_LOG_ERROR("CAntNetwork::HandleFromDelDoc -- path:" << deletion.path << ",action," << int(kDelete) << ",return," << result);
  }
  return result;
}

std::string CAntNetwork::PictureName(int32_t aOwner, uint32_t aNumber) {
  // Owner 12 with number 7 gives "12-00007". Five digits is a minimum width, so larger numbers
  // make the name longer.
  return AntPath("%d-%05d", aOwner, static_cast<int32_t>(aNumber));
}

int CAntNetwork::InsertImage(int32_t aModule, uint32_t aDocId, uint32_t aPageId, uint32_t aNumber, int32_t aOwner,
                             const std::string& aFilePath, int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight,
                             uint32_t aTime) {
  (void)aModule;  // whiteboard pictures only
  const std::string name = PictureName(aOwner, aNumber);
  CTBPduAnnotationImageAdd add;
  add.SetDocId(static_cast<int32_t>(aDocId));
  add.SetPageId(static_cast<int32_t>(aPageId));
  add.SetOwner(static_cast<int16_t>(aOwner));
  add.SetPictureNumber(static_cast<int32_t>(aNumber));
  add.SetTime(static_cast<int32_t>(aTime));
  add.SetName(name);
  const std::string picture = ReadPictureFile(aFilePath);
  if (picture.empty()) {
    ANT_LOG_ERROR("CAntNetwork::InsertImage failed,filesize=" << 0);
  }
  add.SetDataLength(static_cast<int32_t>(picture.size()));
  add.SetData(picture.data());
  const std::string record = CTBMemArchive::BytesOf(add);
  const std::string dataPath = AntPath("%s/%u/%u/%u/%s/%u/%s", "/Ant/WB", 1u, aPageId, aOwner, "imag", aNumber, "data");
  // The first parameter carries the length of the record and the second the time. Receivers see
  // this creation as kPictureAnnounced, and kPictureData follows once the data is complete.
  const int added = Write(kPulledData, kCreate, 0, dataPath, static_cast<uint32_t>(record.size()), aTime, record);
  if (added != 0) {
    ANT_LOG_ERROR("CAntNetwork::InsertImage - sdemp_conf_modify insert ret =" << added);
    // Leaving here keeps a position from being written for a picture whose data never reached the
    // tree.
    return 1;
  }

  int32_t width = aWidth;
  int32_t height = aHeight;
  if (width > kBoardWidthPixels || height > kBoardHeightPixels) {
    // The smaller ratio keeps the proportions and makes both sides fit. A picture of 3840 by 1080
    // gives ratios 0.5 and 1, so it becomes 1920 by 540. Smaller pictures are never enlarged, and
    // fractions are cut off.
    const double factor = std::min(double(kBoardWidthPixels) / width, double(kBoardHeightPixels) / height);
    width = static_cast<int32_t>(width * factor);
    height = static_cast<int32_t>(height * factor);
  }
  // Positions are stored in twips: a left edge at pixel 10 becomes 150, and a width of 100 pixels
  // puts the right edge at 1650, so the stored width is 1500.
  const int32_t left = aLeft * kPixelTwips;
  const int32_t top = aTop * kPixelTwips;
  const int32_t right = left + width * kPixelTwips;
  const int32_t bottom = top + height * kPixelTwips;
  ANT_LOG_ERROR("HandleFromAnnotationInsertPic,pic left," << left << ",top," << top << ",bottom," << bottom << ",right," << right);
  CTBPduAnnotationImagePosition position;
  position.SetLeft(left);
  position.SetTop(top);
  position.SetWidth(right - left);
  position.SetHeight(bottom - top);
  // The position record takes at most the first 16 characters of the name; a shorter one such as
  // "12-00007" passes whole.
  position.SetName(name.substr(0, kPositionNameBytes));
  const std::string posPath = AntPath("%s/%u/%u/%u/%s/%u/%s", "/Ant/WB", 1u, aPageId, aOwner, "imag", aNumber, "pos");
  const int placed = Write(kResource, kCreate, 0, posPath, 0, 0, CTBMemArchive::BytesOf(position));
  ANT_LOG_INFO("CAntNetwork::InsertImage - sdemp_conf_modify AntModifyPic ret =" << placed);
  return placed == 0 ? 0 : 1;
}
