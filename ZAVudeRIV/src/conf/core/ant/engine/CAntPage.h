#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntBgpicPathInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntPathInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_WBBGPICINFO.h"

class CAntNetwork;
class CTBPduAnnotationImageAdd;
class CTBPduAnnotationImagePosition;
class CTBPduMobileSummaryData;
class ITBAntBusiness;
class ITbAntSink;

// One page of a document: its annotation objects in time order, the background pictures of its
// steps and the pictures placed on it. Local changes are written through the network object;
// received ones change the page and raise the sink's events.
class CAntPage {
 public:
  static constexpr int32_t kDefaultWidth = 28800;
  static constexpr int32_t kDefaultHeight = 16200;
  static constexpr uint32_t kMaxPictureBytes = 100 * 1048576;
  // A background picture of more pixels a side than this is refused before anything is sized from it.
  static constexpr int32_t kMaxPicturePixels = 16384;

  CAntPage(int32_t aPageId, ITbAntSink* aSink, CAntNetwork* aNetwork, ITBAntBusiness* aBusiness);
  ~CAntPage();
  CAntPage(const CAntPage&) = delete;
  CAntPage& operator=(const CAntPage&) = delete;

  // Objects: local operations write and change the page; received ones change it and report.
  int AddAnt(int32_t aModule, int32_t aDocId, const CAntObjPdu& aRecord, bool aRemote);
  int HandleAddAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength, bool aRemote);
  int ModifyAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength, bool aRemote);
  int UpdateAnt(int32_t aModule, int32_t aDocId, const CAntObjPdu& aRecord, bool aRemote);
  int AppendAnt(int32_t aModule, int32_t aDocId, const CAntObjPdu& aRecord, bool aRemote);
  int HandleAppendAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength, bool aRemote);
  int DelAnt(const CAntPathInfo& aPath, bool aRemote);
  int DelArrowAnt(int32_t aModule, int32_t aDocId, uint16_t aOwner);
  int ClearAllAnt(int32_t aModule, int32_t aDocId, bool aRemote);
  int BeginClear(bool aDelete);
  int EndClear();
  const CAntObjPdu* FindAnt(uint16_t aOwner, int32_t aStrokeId) const;

  // Whiteboard pictures.
  int InsertImage(int32_t aModule, int32_t aDocId, int32_t aOwner, const std::string& aFilePath, int32_t aLeft,
                  int32_t aTop, int32_t aWidth, int32_t aHeight);
  int AddPicEnd(const CAntPathInfo& aPath, const CTBPduAnnotationImageAdd& aRecord);
  int ModifyPicPos(const CAntPathInfo& aPath, const CTBPduAnnotationImagePosition& aRecord);
  int DelPic(const CAntPathInfo& aPath);
  int RaisePicNumber(const CAntPathInfo& aPath);

  // Background pictures of document and share pages.
  int HandleSdempPageRecvCompleteBgpic(const CAntBgpicPathInfo& aPath, const CTBPduMobileSummaryData& aSummary);
  int DelBgPic(const CAntBgpicPathInfo& aPath);
  void AddBgPicRef(const char* aFilePath, int8_t aStepId);
  void ResendBgPic(int32_t aModule, int32_t aDocId);

  int32_t GetPageId() const { return m_nPageId; }
  int32_t GetWidth() const { return m_nWidth; }
  int32_t GetHeight() const { return m_nHeight; }
  int32_t GetPicWidth() const { return m_nPicWidth; }
  int32_t GetPicHeight() const { return m_nPicHeight; }
  const std::string& GetName() const { return m_strName; }
  int32_t GetNextStrokeId() const { return m_nNextStrokeId; }
  uint32_t GetAntCount() const { return static_cast<uint32_t>(m_objects.size()); }
  const CAntObjPdu* GetAnt(uint32_t aIndex) const;
  // The page's records in drawing order. A stored record never changes: a change replaces it,
  // so a copy of this list stays what it was while the page goes on changing.
  const std::vector<std::shared_ptr<const CAntObjPdu>>& GetAnts() const { return m_objects; }
  int GetBgPicCount() const { return static_cast<int>(m_bgPics.size()); }
  const char* GetBgPicPath(uint32_t aIndex) const;
  const char* GetBgPicPathByStep(int8_t aStepId) const;
  int GetWbPicCount() const { return static_cast<int>(m_wbPics.size()); }
  const TBANTLIB_WBBGPICINFO* GetWbPic(uint32_t aIndex) const;

 private:
  // A received record read from a resource's data by its kind; null for a kind a page ignores or
  // a record refused while reading.
  static std::unique_ptr<CAntObjPdu> ReadRecord(const char* aData, uint32_t aLength);
  // The record's own owner and id must be those of the path it arrived under: the path is what
  // the rights were checked against.
  static bool FiledUnderItsAuthor(const CAntPathInfo& aPath, const CAntObjPdu& aRecord);
  // Stamps come from every client's estimate of the conference clock, in milliseconds, so two
  // strokes can share one; the writer and stroke id then decide, alike on every board, whatever
  // order the records arrived in.
  static bool DrawnBefore(const CAntObjPdu& aFirst, const CAntObjPdu& aSecond);
  // A copy of every field, the carried ones too.
  static std::unique_ptr<CAntObjPdu> Duplicate(const CAntObjPdu& aRecord);
  int InsertAnt(std::shared_ptr<const CAntObjPdu> aRecord);
  int ReplaceAnt(std::shared_ptr<const CAntObjPdu> aRecord);
  void RemoveAnt(uint64_t aKey);
  int IndexOf(uint64_t aKey) const;
  std::string WbPictureFile(int32_t aModule, int32_t aDocId, const std::string& aName) const;
  std::string BgPictureFile(int32_t aModule, int32_t aDocId, int8_t aStepId, int8_t aPictureType) const;

  int32_t m_nPageId;
  std::string m_strName;
  int32_t m_nNextStrokeId = 1;
  std::vector<std::shared_ptr<const CAntObjPdu>> m_objects;
  std::map<int8_t, std::string> m_bgPics;
  // A placed picture's file is the page's own unless it is the user's file the page could not copy.
  struct WbPicture {
    TBANTLIB_WBBGPICINFO info;
    bool fileIsOurs = true;
  };
  static void RemoveOwnFile(const WbPicture& aPicture);
  // A copy of the user's picture file in the meeting's folder, as receivers name it; empty when
  // it cannot be made.
  std::string CopyIntoMeetingFolder(int32_t aModule, int32_t aDocId, const std::string& aName,
                                    const std::string& aFilePath) const;

  std::map<std::string, std::unique_ptr<WbPicture>> m_wbPics;
  int32_t m_nWidth = kDefaultWidth;
  int32_t m_nHeight = kDefaultHeight;
  int32_t m_nPicWidth = 0;
  int32_t m_nPicHeight = 0;
  bool m_bClearing = false;
  ITbAntSink* m_pSink;
  CAntNetwork* m_pNetwork;
  ITBAntBusiness* m_pBusiness;
};
