#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"

// A text annotation: the base record (its width is the font size) with the text, its box and a
// carried value. The content is UTF-8 in memory and UTF-16 (little-endian) on the wire.
class CAntObjPduText : public CAntObjPdu {
 public:
  // A text longer than this on the wire is refused: no text box holds it.
  static constexpr uint32_t kMaxContentBytes = 64 * 1024;

  CAntObjPduText() : CAntObjPdu(kText) {}

  int SerializeFromArchive(CTBArchive& aArchive) override;
  int SerializeToArchive(CTBArchive& aArchive) const override;
  std::unique_ptr<CAntObjPdu> Clone() const override;

  // The base copy, then the text's box, content and value.
  void CopyFrom(const CAntObjPduText& aOther);

  const tagRECT& GetTextRect() const { return m_textRect; }
  void SetTextRect(const tagRECT& aRect) { m_textRect = aRect; }
  const std::string& GetContent() const { return m_strContent; }
  void SetContent(std::string aContent) { m_strContent = std::move(aContent); }
  uint16_t GetTextValue() const { return m_wTextValue; }
  void SetTextValue(uint16_t aValue) { m_wTextValue = aValue; }

 private:
  tagRECT m_textRect;
  std::string m_strContent;
  uint16_t m_wTextValue = 0;
};
