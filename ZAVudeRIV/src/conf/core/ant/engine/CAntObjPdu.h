#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntGeometry.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CPointTrack.h"

class CTBArchive;

// One annotation object of a page as it travels and is stored: a pen, highlighter or eraser
// stroke, a pointer arrow, or (as CAntObjPduText) a text. It is the data block of one stroke
// resource of the data tree; it has no version byte and no PDU type.
class CAntObjPdu {
 public:
  enum Kind : int32_t {
    kNoTool = 0,
    kPen = 1,
    kEraser = 4,
    kText = 5,
    kPointerArrow = 6,
    kHighlighter = 7,
  };

  // The second word of a record written by this system; older records lack it.
  static constexpr uint32_t kFormatTag = 3410;
  static constexpr uint32_t kMaxAuthorBytes = 240;
  // A stroke is a human gesture: more points than this is not one, and nothing is sized from
  // a count beyond it.
  static constexpr uint32_t kMaxPoints = 65536;
  // x, y and the carried third member.
  static constexpr uint32_t kPointBytes = 12;

  using PointList = std::list<CPointTrack>;

  explicit CAntObjPdu(int32_t aKind);
  virtual ~CAntObjPdu() = default;
  CAntObjPdu(const CAntObjPdu&) = default;
  CAntObjPdu& operator=(const CAntObjPdu&) = default;

  // An empty record of the class a received record of this kind is read into; null for the
  // kinds a page ignores.
  static std::unique_ptr<CAntObjPdu> CreateForKind(int32_t aKind);
  static bool IsAppendableKind(int32_t aKind) { return aKind == kPen || aKind == kEraser || aKind == kHighlighter; }

  // 1 when the record was read; 0 when it is refused (more points than a stroke may hold, or a
  // count or length the data cannot hold). A value past the end of the data keeps what it held.
  virtual int SerializeFromArchive(CTBArchive& aArchive);
  virtual int SerializeToArchive(CTBArchive& aArchive) const;
  // A record of the same class with the same carried fields (those CopyFrom copies).
  virtual std::unique_ptr<CAntObjPdu> Clone() const;

  // Copies everything but the spare geometry, the sent-point count and the trailing-points flag.
  void CopyFrom(const CAntObjPdu& aOther);

  int32_t GetType() const { return m_nKind; }
  void SetType(int32_t aKind) { m_nKind = aKind; }
  uint32_t GetWidth() const { return m_dwWidth; }
  void SetWidth(uint32_t aWidth) { m_dwWidth = aWidth; }
  int32_t GetSpareValue1() const { return m_nSpareValue1; }
  void SetSpareValue1(int32_t aValue) { m_nSpareValue1 = aValue; }
  // Red in bits 0-7, green 8-15, blue 16-23; the top byte is not carried.
  uint32_t GetColor() const { return m_dwColor; }
  void SetColor(uint32_t aColor) { m_dwColor = aColor; }
  const tagPOINT& GetEndPoint() const { return m_endPoint; }
  uint32_t GetSpareValue2() const { return m_dwSpareValue2; }
  void SetSpareValue2(uint32_t aValue) { m_dwSpareValue2 = aValue; }
  int32_t GetId() const { return m_nStrokeId; }
  void SetId(int32_t aId) { m_nStrokeId = aId; }
  uint32_t GetTime() const { return m_dwTime; }
  void SetTime(uint32_t aTime) { m_dwTime = aTime; }
  uint16_t GetOwner() const { return m_wOwner; }
  void SetOwner(uint16_t aOwner) { m_wOwner = aOwner; }
  // The object's key within its page: stroke id low, owner high.
  uint64_t GetKey() const { return static_cast<uint32_t>(m_nStrokeId) | (static_cast<uint64_t>(m_wOwner) << 32); }

  // The author's display name; a longer name is cut to kMaxAuthorBytes, a null one empties it.
  const std::string& GetText() const { return m_strAuthor; }
  void SetText(const char* aText);

  const PointList& GetPoints() const { return m_points; }
  PointList& GetPoints() { return m_points; }
  // The end point follows the last point of a non-empty list.
  void SetPoints(const PointList& aPoints);
  void AppendPoint(const CPointTrack& aPoint);

  int32_t GetSentCount() const { return m_nSentCount; }
  void SetSentCount(int32_t aCount) { m_nSentCount = aCount; }
  void SetReadsTrailingPoints(bool aRead) { m_bReadTrailingPoints = aRead; }

  // Carried unchanged, never interpreted.
  struct SpareGeometry {
    tagPOINT point;
    tagRECT rect1;
    tagRECT rect2;
    tagSIZE size;

    bool operator==(const SpareGeometry&) const = default;
  };
  const SpareGeometry& GetSpareGeometry() const { return m_spare; }
  void SetSpareGeometry(const SpareGeometry& aSpare) { m_spare = aSpare; }

 private:
  void ReadAuthor(CTBArchive& aArchive);
  bool ReadPoints(CTBArchive& aArchive);

  int32_t m_nKind;
  uint32_t m_dwWidth = 24;
  int32_t m_nSpareValue1 = 0;
  uint32_t m_dwColor = 255;
  tagPOINT m_endPoint;
  uint32_t m_dwSpareValue2 = 0;
  int32_t m_nStrokeId = 0;
  uint32_t m_dwTime = 0;
  uint16_t m_wOwner = 0;
  SpareGeometry m_spare;
  std::string m_strAuthor;
  PointList m_points;
  int32_t m_nSentCount = 0;
  bool m_bReadTrailingPoints = true;
};
