/*
 * Keeps a line format block and optional arrowhead data. SetLineFormat and SerializeFromArchive
 * both set or clear the optional according to the block's byArrowhead flag. That flag and
 * byLineKind also control how many bytes the record holds, so changing either one changes the
 * stored layout.
 */
#pragma once

#include <array>
#include <optional>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

struct NDFStrokeLineFormat {
    uint8_t byL0;
    uint8_t byLineKind;
    uint8_t byL2;
    uint8_t byL3;
    uint16_t wValue;
    // Only the first 0, 4 or 7 bytes are stored, depending on byLineKind.
    uint8_t byK[7];
    uint8_t byArrowhead;  // not 0: arrowhead data follow
    uint8_t byM1;
    uint8_t byM2;
    bool operator==(const NDFStrokeLineFormat&) const = default;
};

using NDFLineArrowhead = std::array<uint8_t, 6>;

class CNDFStrokeLineFormat : public CNDFIDObject {
public:
    CNDFStrokeLineFormat();
    // The two sizes differ by the six arrowhead bytes.
    uint32_t GetSerializeSize() override { return kHeaderSize + (m_pLineArrowhead ? 22 : 16); }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    // The arrowhead data are kept exactly when the block's arrowhead flag is set.
    void SetLineFormat(const NDFStrokeLineFormat& block, const NDFLineArrowhead& arrowhead);
    const NDFStrokeLineFormat& GetLineFormat() const { return m_struNDFStrokeLineFormat; }
    const std::optional<NDFLineArrowhead>& GetArrowhead() const { return m_pLineArrowhead; }

private:
    uint32_t KindByteCount() const;

    NDFStrokeLineFormat m_struNDFStrokeLineFormat{};
    std::optional<NDFLineArrowhead> m_pLineArrowhead;
};
