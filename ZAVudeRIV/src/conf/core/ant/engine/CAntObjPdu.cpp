/*
 * Converts an annotation record to and from its archived bytes, and creates empty records by kind.
 * Writing and reading walk the fields in one fixed order, so a field added, dropped or moved in
 * SerializeToArchive needs the same change in SerializeFromArchive. On reading, ReadAuthor and
 * ReadPoints handle the two parts of variable length and check their counts before sizing
 * anything. SetPoints, AppendPoint and ReadPoints also move the end point to the last point they
 * store.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"

#include <algorithm>
#include <cstring>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPduText.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

namespace {

// Each writer and reader pair must list the members in the same order, since the archive carries
// no field names.
CTBArchive& operator<<(CTBArchive& aArchive, const tagPOINT& aPoint) { return aArchive << aPoint.x << aPoint.y; }
CTBArchive& operator>>(CTBArchive& aArchive, tagPOINT& aPoint) { return aArchive >> aPoint.x >> aPoint.y; }
CTBArchive& operator<<(CTBArchive& aArchive, const tagRECT& aRect) {
  return aArchive << aRect.left << aRect.top << aRect.right << aRect.bottom;
}
CTBArchive& operator>>(CTBArchive& aArchive, tagRECT& aRect) {
  return aArchive >> aRect.left >> aRect.top >> aRect.right >> aRect.bottom;
}

CPointTrack ReadPoint(CTBArchive& aArchive) {
  CPointTrack point;
  aArchive >> point.x >> point.y >> point.extra;
  return point;
}

}  // namespace

CAntObjPdu::CAntObjPdu(int32_t aKind) : m_nKind(aKind) {}

std::unique_ptr<CAntObjPdu> CAntObjPdu::CreateForKind(int32_t aKind) {
  switch (aKind) {
    case kPen:
    case kEraser:
    case kPointerArrow:
    case kHighlighter:
      return std::make_unique<CAntObjPdu>(aKind);
    case kText:
      // A text needs the derived class because its record goes on after the point list.
      return std::make_unique<CAntObjPduText>();
    default:
      return nullptr;
  }
}

std::unique_ptr<CAntObjPdu> CAntObjPdu::Clone() const {
  auto copy = std::make_unique<CAntObjPdu>(m_nKind);
  copy->CopyFrom(*this);
  return copy;
}

void CAntObjPdu::CopyFrom(const CAntObjPdu& aOther) {
  m_nKind = aOther.m_nKind;
  m_dwWidth = aOther.m_dwWidth;
  m_nSpareValue1 = aOther.m_nSpareValue1;
  m_dwColor = aOther.m_dwColor;
  m_endPoint = aOther.m_endPoint;
  m_dwSpareValue2 = aOther.m_dwSpareValue2;
  m_nStrokeId = aOther.m_nStrokeId;
  m_dwTime = aOther.m_dwTime;
  m_wOwner = aOther.m_wOwner;
  m_points = aOther.m_points;
  m_strAuthor = aOther.m_strAuthor;
}

void CAntObjPdu::SetText(const char* aText) {
  // ReadAuthor drops a name over kMaxAuthorBytes entirely, so cutting it here lets the receiver
  // still show the start.
  m_strAuthor = aText == nullptr ? std::string() : std::string(aText).substr(0, kMaxAuthorBytes);
}

void CAntObjPdu::SetPoints(const PointList& aPoints) {
  m_points = aPoints;
  // An empty list has no last point, so the end point stays as it was.
  if (!m_points.empty()) {
    m_endPoint = {m_points.back().x, m_points.back().y};
  }
}

void CAntObjPdu::AppendPoint(const CPointTrack& aPoint) {
  m_points.push_back(aPoint);
  m_endPoint = {aPoint.x, aPoint.y};
}

int CAntObjPdu::SerializeToArchive(CTBArchive& aArchive) const {
  // Low byte first: 0x00332211 is written as 11 22 33.
  const uint8_t colour[3] = {static_cast<uint8_t>(m_dwColor), static_cast<uint8_t>(m_dwColor >> 8),
                             static_cast<uint8_t>(m_dwColor >> 16)};
  aArchive << m_nKind << kFormatTag << m_dwWidth << m_nSpareValue1;
  aArchive.Write(colour, sizeof colour);
  aArchive << m_dwSpareValue2 << m_nStrokeId << m_dwTime << m_wOwner;
  aArchive << static_cast<uint32_t>(m_strAuthor.size());
  if (!m_strAuthor.empty()) {
    aArchive.Write(m_strAuthor.data(), static_cast<uint32_t>(m_strAuthor.size()));
  }
  aArchive << m_endPoint << m_spare.point << m_spare.rect1 << m_spare.rect2 << m_spare.size.cx << m_spare.size.cy;
  aArchive << static_cast<uint32_t>(m_points.size());
  for (const CPointTrack& point : m_points) {
    aArchive << point.x << point.y << point.extra;
  }
  return 1;
}

int CAntObjPdu::SerializeFromArchive(CTBArchive& aArchive) {
  aArchive >> m_nKind;
  uint32_t tagOrWidth = 0;
  aArchive >> tagOrWidth;
  // The writer puts the tag second and the width third; in an untagged record the second word
  // already is the width.
  if (tagOrWidth == kFormatTag) {
    aArchive >> m_dwWidth;
  } else {
    m_dwWidth = tagOrWidth;  // the older form has no tag
  }
  aArchive >> m_nSpareValue1;
  // Filled with the present colour, so a byte that Read leaves untouched keeps its value.
  uint8_t colour[3] = {static_cast<uint8_t>(m_dwColor), static_cast<uint8_t>(m_dwColor >> 8),
                       static_cast<uint8_t>(m_dwColor >> 16)};
  aArchive.Read(colour, sizeof colour);
  m_dwColor = colour[0] | (colour[1] << 8) | (colour[2] << 16);
  aArchive >> m_dwSpareValue2 >> m_nStrokeId >> m_dwTime >> m_wOwner;
  ReadAuthor(aArchive);
  aArchive >> m_endPoint >> m_spare.point >> m_spare.rect1 >> m_spare.rect2 >> m_spare.size.cx >> m_spare.size.cy;
  return ReadPoints(aArchive) ? 1 : 0;
}

void CAntObjPdu::ReadAuthor(CTBArchive& aArchive) {
  uint32_t length = 0;
  aArchive >> length;
  // Bounding by what is left keeps both the skip and the buffer within the data, whatever length
  // was sent.
  const uint32_t present = std::min(length, aArchive.GetRemaining());
  if (length == 0 || length > kMaxAuthorBytes) {
    // An over-long name is skipped whole so that the fields after it still line up.
    aArchive.Seek(1, present);
    m_strAuthor.clear();
    return;
  }
  std::string bytes(present, '\0');
  aArchive.Read(bytes.data(), present);
  // The name ends at the first zero byte; without one, find gives npos and substr keeps it all.
  m_strAuthor = bytes.substr(0, bytes.find('\0'));
}

bool CAntObjPdu::ReadPoints(CTBArchive& aArchive) {
  uint32_t count = 0;
  aArchive >> count;
  // Dividing avoids the overflow that count * kPointBytes could reach. With 100 bytes left, 100 /
  // 12 is 8, so a count of 9 is refused.
  if (count > kMaxPoints || count > aArchive.GetRemaining() / kPointBytes) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    // Points go behind those already held, so a record is meant to be empty when it is read into.
    m_points.push_back(ReadPoint(aArchive));
  }
  // The data tree keeps points appended to a stroke after its record as bare point groups.
  if (m_bReadTrailingPoints && IsAppendableKind(m_nKind)) {
    // Fewer than 12 bytes left over are ignored. Texts never get here, so their own fields stay
    // unread for the derived class.
    while (aArchive.GetRemaining() >= kPointBytes) {
      if (m_points.size() >= kMaxPoints) {
        return false;
      }
      m_points.push_back(ReadPoint(aArchive));
    }
  }
  if (!m_points.empty()) {
    m_endPoint = {m_points.back().x, m_points.back().y};
  }
  return true;
}
