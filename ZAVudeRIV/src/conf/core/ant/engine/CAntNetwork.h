#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntBgpicPathInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntModuleInfoPath.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntPathInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntDataTree.h"

class CAntObjPdu;

// Binds the annotation engine to the meeting's data tree: writes every local change as an update
// and parses the path of every received update into the operation it asks for.
class CAntNetwork {
 public:
  enum Operation : int32_t {
    kNone = 0,
    kPageCreate = 100,
    kPageModify = 101,
    kPageDelete = 102,
    kPageDeleting = 103,
    kPageDeleted = 104,
    kLastPageId = 105,
    kObjectAdd = 151,
    kObjectModify = 152,
    kObjectDelete = 153,
    kObjectAppend = 154,
    kClearBegin = 200,
    kClearEnd = 201,
    kDocCreate = 500,
    kDocModify = 501,
    kDocDelete = 502,
    kPictureAnnounced = 600,
    kPictureData = 602,
    kPicturePosition = 603,
    kPictureDelete = 604,
    kTabCreate = 700,
    kTabModify = 801,
    kTabDelete = 802,
  };
  // Data tree actions and data types.
  enum : uint8_t { kCreate = 1, kDelete = 2, kModify = 3, kChangePriority = 6, kDataComplete = 8 };
  enum : uint8_t { kFolder = 1, kResource = 3, kPulledData = 10 };
  static constexpr uint32_t kAllBits = 0xFFFFFFFF;
  // A whiteboard picture larger than this is not placed.
  static constexpr long kMaxPictureFileBytes = 32 * 1024 * 1024;

  explicit CAntNetwork(IAntDataTree& aTree) : m_tree(aTree) {}

  int32_t Register(const char* aPath, sdemp_callback aCallback, void* aUserData);
  uint32_t GetLastPicNumber() const { return m_nLastPicNumber; }
  void SetLastPicNumber(uint32_t aNumber) { m_nLastPicNumber = aNumber; }
  IAntDataTree& GetTree() { return m_tree; }

  // Each parser returns 0 when it recognised an operation, else 1.
  static int SplitPath(const char* aPath, std::vector<std::string>& aComponents);
  static int ParseAntPath(CAntPathInfo& aInfo, const sdemp_update_record& aUpdate);
  static int ParseBgpicPath(CAntBgpicPathInfo& aInfo, const sdemp_update_record& aUpdate);
  static int ParseModuleInfoPath(CAntModuleInfoPath& aInfo, const sdemp_update_record& aUpdate);
  // The name a whiteboard picture is written under: "%d-%05d" of its owner and number.
  static std::string PictureName(int32_t aOwner, uint32_t aNumber);

  // Writes: each returns the data tree's result (0 success) unless said otherwise.
  int HandleFromAnnotationPagePdu(int32_t aModule, int32_t aOperation, uint32_t aDocId, uint32_t aPageId);
  // 1 for a module without a last page id.
  int SendLastPageId(int32_t aModule, uint32_t aPageId);
  int HandleFromAnnotationPdu(int32_t aModule, int32_t aOperation, uint32_t aDocId, uint32_t aPageId,
                              const CAntObjPdu& aRecord);
  int HandleFromAnnotationDocPdu(int32_t aModule, int32_t aOperation, uint32_t aDocId);
  int HandleFromAnnotationTabPdu(int32_t aModule, int32_t aOperation, uint32_t aDocId, uint32_t aPageId);
  int HandleFromAnnotationShowWhiteboard(bool aShow);
  int HandleFromAnnotationDelStroke(int32_t aModule, uint32_t aDocId, uint32_t aPageId);
  int HandleFromAnnotationClearAll(int32_t aModule, uint32_t aDocId, uint32_t aPageId, int32_t aOwner, bool aCreate);
  int HandleFromDelWbBgpic(int32_t aDocId, int32_t aPageId);
  // 1 when the write failed, 0 when it succeeded.
  int HandleFromAnnotationBgpicRequest(const std::string& aPath);
  int HandleFromAnnotationBgpicChgPriority(const std::string& aPath);
  int HandleFromAnnotationPicRequest(const std::string& aPath);
  // The last result of the document's four deletions.
  int HandleFromDelDoc(int32_t aModule, int32_t aDocId);
  // Places a picture file on a whiteboard page at a pixel position; 0 when both writes worked.
  int InsertImage(int32_t aModule, uint32_t aDocId, uint32_t aPageId, uint32_t aNumber, int32_t aOwner,
                  const std::string& aFilePath, int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight,
                  uint32_t aTime);
  // One update of the data tree, as the writes above make it.
  int32_t Write(uint8_t aDataType, uint8_t aAction, uint8_t aPriority, const std::string& aPath, uint32_t aParamDw,
                uint32_t aParamDw2, const std::string& aData = std::string());

 private:
  IAntDataTree& m_tree;
  uint32_t m_nLastPicNumber = 0;
};
