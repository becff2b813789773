/*
 * Keeps the two kinds of picture a page carries: those participants place on it, held in m_wbPics
 * under an owner and number key, and its backgrounds, held in m_bgPics by step. A local insert
 * goes out through the network before it is stored, while pictures from others arrive as records
 * whose bytes are written to the meeting's temp folder. A placed picture's bytes and its position
 * come in separate records, so AddPicEnd and ModifyPicPos can each create the entry the other
 * completes. After the maps change the sink is told, if there is one; on deletion it is told
 * before the entry goes.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntFileName.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CASInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntPage.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImageAdd.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImagePosition.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMobileSummaryData.h"

namespace {

// InsertImage takes pixels, while the rectangles given to the sink count fifteen units per pixel:
// a width of 100 pixels spans 1500.
constexpr int32_t kPagePixelTwips = 15;

// Owner 7 and number 3 give "7-3". Insert, add, move and delete must all build the key here to
// meet at the same entry; the dash keeps owner 1, number 23 apart from owner 12, number 3.
std::string PictureKey(int32_t aOwner, int32_t aNumber) { return std::to_string(aOwner) + "-" + std::to_string(aNumber); }

// Writes the bytes whole; false (logged by the caller) when the file cannot be written.
bool WritePictureFile(const std::string& aPath, const std::string& aBytes, const char* aWhere) {
  // Mode "wb" empties an existing file first, so a picture received again under the same name
  // leaves no tail of a longer predecessor.
  FILE* file = std::fopen(aPath.c_str(), "wb");
  if (file == nullptr) {
    ANT_LOG_ERROR(aWhere << "-fopen failed" << aPath);
    return false;
  }
  const size_t written = std::fwrite(aBytes.data(), 1, aBytes.size(), file);
  std::fclose(file);
  if (written < aBytes.size()) {
    ANT_LOG_ERROR(aWhere << "-fwrite error,imagesize=" << aBytes.size() << ",fwrite=" << written);
    return false;
  }
  return true;
}

// The far edge of a span a peer gave; nothing when it lies beyond what a page position can hold.
std::optional<int32_t> FarEdge(int32_t aNear, int32_t aExtent) {
  // The sum is made in 64 bits because two 32-bit values can exceed their own type: 2147483000
  // plus 1000 is 2147484000, above the limit of 2147483647, and gives nothing instead of
  // overflowing.
  const int64_t edge = int64_t{aNear} + aExtent;
  if (edge < std::numeric_limits<int32_t>::min() || edge > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(edge);
}

}  // namespace

// Module 2, document 5, page 9 and the name "x" give "2_5_9_x" in the temp folder. The prefix
// keeps pictures with the same owner and number on different pages from sharing a file.
std::string CAntPage::WbPictureFile(int32_t aModule, int32_t aDocId, const std::string& aName) const {
  const std::string name = std::to_string(aModule) + "_" + std::to_string(aDocId) + "_" + std::to_string(m_nPageId) + "_" + aName;
  return AntFileName::InFolder(m_pBusiness->GetLocalTempDirPath(), name);
}

std::string CAntPage::BgPictureFile(int32_t aModule, int32_t aDocId, int8_t aStepId, int8_t aPictureType) const {
  // Type 2 is a png and type 1 a jpg; another type leaves the extension empty, so the name ends in
  // its dot.
  const char* extension = aPictureType == 2 ? "png" : aPictureType == 1 ? "jpg" : "";
  // Three 32-bit numbers of at most 11 characters, a step of at most 4, the separators, the
  // extension and the closing zero need 45 bytes, so the name is not cut.
  char name[96];
  std::snprintf(name, sizeof name, "%d_%d_%d_%d.%s", aModule, aDocId, m_nPageId, aStepId, extension);
  return AntFileName::InFolder(m_pBusiness->GetLocalTempDirPath(), name);
}

int CAntPage::InsertImage(int32_t aModule, int32_t aDocId, int32_t aOwner, const std::string& aFilePath, int32_t aLeft,
                          int32_t aTop, int32_t aWidth, int32_t aHeight) {
  if (m_pNetwork == nullptr) return 0;
  // The number is taken before sending and is not given back when the send fails, so a later
  // picture cannot carry a number that was already tried. RaisePicNumber moves the same counter
  // when others' pictures arrive.
  const uint32_t number = m_pNetwork->GetLastPicNumber() + 1;
  m_pNetwork->SetLastPicNumber(number);
  const uint32_t clock = m_pNetwork->GetTree().ConferenceClock();
  // A result other than 0 means the picture was not sent; then neither the map nor the sink hears
  // of it.
  if (m_pNetwork->InsertImage(aModule, static_cast<uint32_t>(aDocId), static_cast<uint32_t>(m_nPageId), number, aOwner,
                              aFilePath, aLeft, aTop, aWidth, aHeight, clock) != 0) {
    return 0;
  }
  const std::string key = PictureKey(aOwner, static_cast<int32_t>(number));
  ANT_LOG_ERROR("CAntPage::InsertImage, pickey," << key << ",path," << aFilePath);
  // An entry already under the key is kept as it stands, and the sink is given that one.
  auto& entry = m_wbPics[key];
  if (!entry) {
    // The page shows and later removes a copy of its own: the user's file stays theirs.
    const std::string copy = CopyIntoMeetingFolder(aModule, aDocId, CAntNetwork::PictureName(aOwner, number), aFilePath);
    // With left 10 and width 100 the rectangle runs from 150 to 1650. If no copy could be made the
    // entry points at the user's own file, and the false flag keeps RemoveOwnFile away from it.
    entry = std::make_unique<WbPicture>(WbPicture{
        {aModule, aDocId, m_nPageId, clock, key, copy.empty() ? aFilePath : copy,
         {aLeft * kPagePixelTwips, aTop * kPagePixelTwips, (aLeft + aWidth) * kPagePixelTwips,
          (aTop + aHeight) * kPagePixelTwips}},
        !copy.empty()});
  }
  if (m_pSink) m_pSink->TbAntSink_OnAntWbBgPicAdd(entry->info);
  return 0;
}

// Gives the path of the copy, or an empty string when no temp folder is set or the copy fails;
// InsertImage then falls back on the original path.
std::string CAntPage::CopyIntoMeetingFolder(int32_t aModule, int32_t aDocId, const std::string& aName,
                                            const std::string& aFilePath) const {
  if (m_pBusiness->GetLocalTempDirPath().empty()) return std::string();
  const std::string copy = WbPictureFile(aModule, aDocId, aName);
  // With an error code passed in, a missing or unreadable source comes back as false with a
  // message to log, not as an exception.
  std::error_code error;
  if (!std::filesystem::copy_file(aFilePath, copy, std::filesystem::copy_options::overwrite_existing, error)) {
    ANT_LOG_ERROR("CAntPage::InsertImage, picture not copied," << aFilePath << ",error," << error.message());
    return std::string();
  }
  return copy;
}

// The flag and the path belong together: the file is deleted only if the entry's path names one
// written or copied into the meeting folder.
void CAntPage::RemoveOwnFile(const WbPicture& aPicture) {
  if (aPicture.fileIsOurs) std::remove(aPicture.info.filePath.c_str());
}

// Takes in the bytes of a picture from its record. It returns 1 when the picture is refused and 0
// once the entry is filed; the checks come first, so a refused record touches neither disk nor
// map.
int CAntPage::AddPicEnd(const CAntPathInfo& aPath, const CTBPduAnnotationImageAdd& aRecord) {
  if (static_cast<uint32_t>(aRecord.GetData().size()) > kMaxPictureBytes) return 1;
  if (m_pBusiness->GetLocalTempDirPath().empty()) {
    ANT_LOG_ERROR("temp path empty");
    return 1;
  }
  // The path's owner is the one whose right was checked: a record saying it is another's
  // would replace or take away that participant's picture.
  if (aRecord.GetOwner() != static_cast<int16_t>(aPath.nOwner)) {
    ANT_LOG_ERROR("CAntPage::AddPicEnd, picture under another owner's path refused, owner=" << aRecord.GetOwner()
                                                                                          << ",path owner=" << aPath.nOwner);
    return 1;
  }
  // Key and file come from the path alone, named as the owner's client names its picture.
  const std::string name = CAntNetwork::PictureName(aPath.nOwner, static_cast<uint32_t>(aPath.nObjectId));
  const std::string path = WbPictureFile(aPath.nModuleType, aPath.nDocId, name);
  WritePictureFile(path, aRecord.GetData(), "CAntPage::AddPicEnd");
  const std::string key = PictureKey(aPath.nOwner, aPath.nObjectId);
  auto& slot = m_wbPics[key];
  const char* change = slot ? "CAntPage::AddPicEnd - update BGPIC:,file key," : "CAntPage::AddPicEnd - insert BGPIC:,file key,";
  // The slot may already exist because ModifyPicPos came first. Its rectangle is left alone here,
  // since this record sets only the file, place and time.
  if (!slot) slot = std::make_unique<WbPicture>();
  // Set together with the new path, because the entry may have pointed at a user's file until now.
  slot->fileIsOurs = true;
  TBANTLIB_WBBGPICINFO& entry = slot->info;
  entry.filePath = path;
  entry.nModuleType = aPath.nModuleType;
  entry.nDocId = aPath.nDocId;
  entry.nPageId = m_nPageId;
  entry.nTime = aRecord.GetTime();
  entry.key = key;
  ANT_LOG_INFO(change << key << ",filename," << path << ",tick," << entry.nTime << ",AnnoIndex," << aPath.nObjectId
                      << ",left," << entry.rect.left << ",right" << entry.rect.right << ",width,"
                      << entry.rect.right - entry.rect.left << ",height," << entry.rect.bottom - entry.rect.top);
  if (m_pSink) m_pSink->TbAntSink_OnAntWbBgPicAdd(entry);
  return 0;
}

// Moves or sizes a picture. When the position arrives before the bytes, it files an entry without
// a path, which AddPicEnd fills in later under the same key.
int CAntPage::ModifyPicPos(const CAntPathInfo& aPath, const CTBPduAnnotationImagePosition& aRecord) {
  const std::string key = PictureKey(aPath.nOwner, aPath.nObjectId);
  ANT_LOG_ERROR("CAntPage::ModifyPicPos, pickey," << key << ",left," << aRecord.GetLeft() << ",right" << aRecord.GetTop()
                                                   << ",width," << aRecord.GetWidth() << ",height," << aRecord.GetHeight());
  // Both edges are worked out before the map is touched, so a refused record leaves no empty entry
  // behind.
  const auto right = FarEdge(aRecord.GetLeft(), aRecord.GetWidth());
  const auto bottom = FarEdge(aRecord.GetTop(), aRecord.GetHeight());
  if (!right || !bottom) {
    ANT_LOG_ERROR("CAntPage::ModifyPicPos, position beyond the page refused, pickey," << key);
    return 1;
  }
  auto& slot = m_wbPics[key];
  if (!slot) {
    slot = std::make_unique<WbPicture>();
    ANT_LOG_INFO("CAntPage::ModifyPicPos - insert BGPIC:,file key," << key << ",left,0,right0,width,0,height,0");
  }
  if (m_pSink == nullptr) return 0;
  TBANTLIB_WBBGPICINFO& entry = slot->info;
  entry.nModuleType = aPath.nModuleType;
  entry.nDocId = aPath.nDocId;
  entry.nPageId = aPath.nPageId;
  entry.key = key;
  // The record's values are used as they come, without the factor of 15 that InsertImage applies:
  // left 150 and width 1500 give a right edge of 1650.
  entry.rect = {aRecord.GetLeft(), aRecord.GetTop(), *right, *bottom};
  m_pSink->TbAntSink_OnAntWbBgPosModify(entry);
  return 0;
}

int CAntPage::DelPic(const CAntPathInfo& aPath) {
  const std::string key = PictureKey(aPath.nOwner, aPath.nObjectId);
  ANT_LOG_ERROR("CAntPage::DelPic, pickey," << key);
  const auto found = m_wbPics.find(key);
  // An unknown key counts as done, so a repeated deletion has no further effect and the sink is
  // not told twice.
  if (found == m_wbPics.end()) return 0;
  // The sink gets a reference into the entry, so it must be told before the file is removed and
  // the entry erased.
  if (m_pSink) m_pSink->TbAntSink_OnAntWbBgPicDel(found->second->info);
  RemoveOwnFile(*found->second);
  m_wbPics.erase(found);
  return 0;
}

// Pictures placed by others raise the local number too, so that numbers stay unique after a
// rejoin.
int CAntPage::RaisePicNumber(const CAntPathInfo& aPath) {
  // The counter only rises: with 4 as the last number, picture 9 sets it to 9 and the next insert
  // takes 10, while picture 3 changes nothing. The test for a positive id comes before the cast,
  // which would turn a negative one into a huge number.
  if (m_pNetwork && aPath.nObjectId > 0 && static_cast<uint32_t>(aPath.nObjectId) > m_pNetwork->GetLastPicNumber()) {
    m_pNetwork->SetLastPicNumber(static_cast<uint32_t>(aPath.nObjectId));
  }
  return 0;
}

// Files a received background and takes the page's size from its record. A whiteboard uses the
// default size instead, so its record's sizes are not checked.
int CAntPage::HandleSdempPageRecvCompleteBgpic(const CAntBgpicPathInfo& aPath, const CTBPduMobileSummaryData& aSummary) {
  const auto pictureWidth = static_cast<int32_t>(aSummary.GetValue1());
  const auto pictureHeight = static_cast<int32_t>(aSummary.GetValue2());
  const auto pageWidth = static_cast<int32_t>(aSummary.GetValue3());
  const auto pageHeight = static_cast<int32_t>(aSummary.GetValue4());
  const bool whiteboard = aPath.nModuleType == kAntModuleWhiteboard;
  // Views size their bitmaps from these: nothing is taken from a size no picture has.
  const auto within = [](int32_t aValue, int32_t aLimit) { return aValue > 0 && aValue <= aLimit; };
  // The page limits are fifteen times the picture limits because page sizes count fifteen units
  // per pixel.
  if (!whiteboard && (!within(pictureWidth, kMaxPicturePixels) || !within(pictureHeight, kMaxPicturePixels) ||
                      !within(pageWidth, kMaxPicturePixels * kPagePixelTwips) ||
                      !within(pageHeight, kMaxPicturePixels * kPagePixelTwips))) {
    ANT_LOG_ERROR("CAntPage::HandleSdempPageRecvCompleteBgpic, picture size refused," << pictureWidth << "x" << pictureHeight
                                                                                      << "," << pageWidth << "x" << pageHeight);
    return 1;
  }
  const std::string path = BgPictureFile(aPath.nModuleType, aPath.nDocId, aPath.nStepId, aSummary.GetFlag());
  int8_t step = aPath.nStepId;
  // A whiteboard has one background, filed under step 0 whatever step the path names; the file
  // name still carries the path's step.
  if (whiteboard) {
    step = 0;
    m_nWidth = kDefaultWidth;
    m_nHeight = kDefaultHeight;
  } else {
    m_nWidth = pageWidth;
    m_nHeight = pageHeight;
    m_nPicWidth = pictureWidth;
    m_nPicHeight = pictureHeight;
  }
  // The old file goes before the new one is written. The two may differ in extension, so
  // overwriting would not clear the old one, and when the names are equal a later removal would
  // delete the new picture.
  if (const auto old = m_bgPics.find(step); old != m_bgPics.end()) {
    std::remove(old->second.c_str());
    m_bgPics.erase(old);
  }
  if (m_pBusiness->GetLocalTempDirPath().empty()) {
    ANT_LOG_ERROR("temp path empty");
    return 1;
  }
  WritePictureFile(path, aSummary.GetData(), "CAntPage::HandleSdempPageRecvCompleteBgpic");
  m_bgPics[step] = path;
  ANT_LOG_INFO("CAntPage::HandleSdempPageRecvCompleteBgpic() - insert BGPIC:nStepId,file = " << int(step) << path);
  if (m_pSink) {
    const TBANTLIB_BGPICINFO info{aPath.nModuleType, aPath.nDocId, m_nPageId, step, m_nWidth, m_nHeight,
                                  m_pBusiness->GetASInfo().GetPartialHiding()};
    m_pSink->TbAntSink_OnAntBgPicAdd(info, aSummary.GetData().data(), static_cast<uint32_t>(aSummary.GetData().size()),
                                     path.c_str());
  }
  return 1;
}

// Removes the background filed under the path's step, on disk and in the map. A step without one
// returns 0 and the sink hears nothing.
int CAntPage::DelBgPic(const CAntBgpicPathInfo& aPath) {
  const auto found = m_bgPics.find(aPath.nStepId);
  if (found == m_bgPics.end()) return 0;
  std::remove(found->second.c_str());
  if (m_pSink) {
    m_pSink->TbAntSink_OnAntBgPicDel(TBANTLIB_BGPICINFO{aPath.nModuleType, aPath.nDocId, m_nPageId, aPath.nStepId,
                                                         m_nWidth, m_nHeight, m_pBusiness->GetASInfo().GetPartialHiding()});
  }
  m_bgPics.erase(found);
  return 0;
}

void CAntPage::AddBgPicRef(const char* aFilePath, int8_t aStepId) {
  // An entry already filed for the step wins, as emplace does not replace it. A path filed here is
  // treated like a received one: DelBgPic or a newer background deletes the file.
  if (aFilePath != nullptr) m_bgPics.emplace(aStepId, aFilePath);
}

// Hands the sink the background of the lowest step again, reading its bytes back from disk because
// the page keeps only the path.
void CAntPage::ResendBgPic(int32_t aModule, int32_t aDocId) {
  if (m_bgPics.empty()) return;
  // Step 255 (-1 as a byte) stands for step 0.
  auto first = m_bgPics.begin();
  for (auto each = m_bgPics.begin(); each != m_bgPics.end(); ++each) {
    const int step = each->first == -1 ? 0 : each->first;
    const int best = first->first == -1 ? 0 : first->first;
    // With steps 3, -1 and 1 the choice is -1, counted as 0. On a tie the strict comparison keeps
    // the one met first.
    if (step < best) first = each;
  }
  std::ifstream file(first->second, std::ios::binary);
  std::string bytes;
  if (file) {
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } else {
    ANT_LOG_ERROR("fopen failed" << first->second);
  }
  if (m_pSink) {
    const TBANTLIB_BGPICINFO info{aModule, aDocId, m_nPageId, first->first, m_nWidth, m_nHeight,
                                  m_pBusiness->GetASInfo().GetPartialHiding()};
    // An unreadable or empty file still reaches the sink, with a null pointer, size 0 and the
    // path. The step is passed as stored, so -1 is not turned into 0 here.
    m_pSink->TbAntSink_OnAntBgPicAdd(info, bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()),
                                     first->second.c_str());
  }
}

const char* CAntPage::GetBgPicPath(uint32_t aIndex) const {
  if (aIndex >= m_bgPics.size()) return nullptr;
  // The text belongs to the map entry and is valid only until that background is replaced or
  // deleted.
  return std::next(m_bgPics.begin(), aIndex)->second.c_str();
}

const char* CAntPage::GetBgPicPathByStep(int8_t aStepId) const {
  // Asking for step 255, which is -1 as a byte, finds the background filed under 0.
  const auto found = m_bgPics.find(aStepId == -1 ? 0 : aStepId);
  return found == m_bgPics.end() ? nullptr : found->second.c_str();
}

const TBANTLIB_WBBGPICINFO* CAntPage::GetWbPic(uint32_t aIndex) const {
  if (aIndex >= m_wbPics.size()) return nullptr;
  // Entries are held by pointer, so this address stays valid while other pictures come and go; it
  // ends when DelPic erases this one.
  return &std::next(m_wbPics.begin(), aIndex)->second->info;
}
