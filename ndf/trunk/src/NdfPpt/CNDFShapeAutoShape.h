/*
 * Declares a preset outline with a variable number of adjustments. SetAutoShape replaces type and
 * values together, as one belongs to the other.
 */
#pragma once

#include <vector>

#include "ndf/trunk/src/NdfPpt/CNDFShape.h"

// A preset outline with adjustment values.
class CNDFShapeAutoShape : public CNDFShape {
public:
    CNDFShapeAutoShape();
    uint32_t GetSerializeSize() override { return 11 + 4 * static_cast<uint32_t>(m_pAdjustmentsData.size()); }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    void SetAutoShape(uint8_t autoShapeType, const std::vector<int32_t>& adjustments);
    uint8_t GetAutoShapeType() const { return m_byAutoShapeType; }
    const std::vector<int32_t>& GetAdjustments() const { return m_pAdjustmentsData; }

private:
    // Passed through as given; no range check is made on setting or loading.
    uint8_t m_byAutoShapeType = 0;
    std::vector<int32_t> m_pAdjustmentsData;  // at most 255
};
