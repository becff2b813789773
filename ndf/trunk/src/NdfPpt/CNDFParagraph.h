/*
 * Holds one text-box paragraph as three parts: a block of fixed settings, the text, and the runs.
 * SetParagraph takes all three together, because the block also carries the text length and the
 * run count, which have to agree with the two vectors. The getters return const references into
 * the object, so callers see later changes and must not outlive it.
 */
#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/Util/NDFString.h"

struct NDFParagraph {
    int32_t nFirstValues[4];
    uint8_t bySettings[2];
    // first settings group
    uint8_t byA1, byA2, byA3;
    int16_t nA4;
    uint8_t byA5;
    int16_t nA6;
    uint8_t byA7;
    int16_t nA8;
    uint8_t byA9, byA10, byA11, byA12;
    // second settings group
    uint8_t byB1, byB2;
    uint16_t wB3, wB4;
    uint8_t byB5;
    uint32_t dwB6;
    uint8_t byB7, byB8, byB9, byB10;
    uint32_t dwB11;
    uint32_t dwTextLength;  // UTF-16 units
    // Being 16 bits wide, this can describe at most 65535 runs.
    uint16_t wRunCount;
    uint32_t dwTrailingValue;
    // Compares member by member, arrays included, so padding between the mixed-width fields has no
    // influence on the result.
    bool operator==(const NDFParagraph&) const = default;
};

struct NDFTextRun {
    uint32_t dwValue1;
    uint32_t dwValue2;
    uint8_t byValues[3];
    uint32_t dwValues[5];
    bool operator==(const NDFTextRun&) const = default;
};

// One paragraph of a text box: settings, UTF-16 text and text runs.
class CNDFParagraph : public CNDFIDObject {
public:
    // At two bytes per unit this limit is 0xFFFFFFFE bytes, which still fits in an unsigned 32-bit
    // size.
    static constexpr uint32_t kMaxTextLength = 0x7FFFFFFF;

    CNDFParagraph();
    uint32_t GetSerializeSize() override;
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    // The block's text length and run count follow the text and runs given.
    void SetParagraph(const NDFParagraph& block, const std::vector<NDFWChar>& text, const std::vector<NDFTextRun>& runs);
    const NDFParagraph& GetParagraph() const { return m_struNDFParagraph; }
    const std::vector<NDFTextRun>& GetTextRuns() const { return m_pTextRunData; }
    const std::vector<NDFWChar>& GetText() const { return m_pTextData; }

private:
    template <class IO>
    void TransferFixedPart(IO& io);

    NDFParagraph m_struNDFParagraph{};
    std::vector<NDFTextRun> m_pTextRunData;
    std::vector<NDFWChar> m_pTextData;
};
