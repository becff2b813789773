#pragma once

#include <array>
#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

using NDFGradientStop = std::array<uint8_t, 8>;  // carried as stored

enum NDFFillType : uint8_t {
    NDF_FILL_SOLID = 1,
    NDF_FILL_PATTERN = 2,
    NDF_FILL_GRADIENT = 3,
    NDF_FILL_TEXTURE = 4,
    NDF_FILL_BACKGROUND = 5,
    NDF_FILL_PICTURE = 6,
};

struct NDFFillFormat {
    uint8_t byFillType;
    float fValue;      // V
    uint8_t byB[7];    // B0 to B6; picture fills keep their picture id in B0 to B3
    float fGradient;   // G
    int32_t nStopCount;
    bool operator==(const NDFFillFormat&) const = default;
};

class CNDFFillFormat : public CNDFIDObject {
public:
    CNDFFillFormat();
    uint32_t GetSerializeSize() override { return kHeaderSize + 32; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    // Gradient stops are copied only for a gradient fill.
    void SetFillFormat(const NDFFillFormat& block, const std::vector<NDFGradientStop>& stops);
    const NDFFillFormat& GetFillFormat() const { return m_struNDFFillFormat; }
    const std::vector<NDFGradientStop>& GetStops() const { return m_stops; }
    uint32_t GetPictureID() const;
    void SetPictureID(uint32_t id);

private:
    NDFFillFormat m_struNDFFillFormat{};
    std::vector<NDFGradientStop> m_stops;
};
