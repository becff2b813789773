/*
 * Declares the shape whose own data is just a two-byte block, set and returned as a whole.
 */
#pragma once

#include "ndf/trunk/src/NdfPpt/CNDFShape.h"

struct NDFShapeAutoBoxed {
    uint8_t byAutoShapeType;
    // CNDFShapeAutoShape stores its adjustment count at this place, so 0 here matches a record
    // without adjustments.
    uint8_t bySecondByte;  // always 0 for a boxed shape
};

// A preset outline without adjustment values.
class CNDFShapeAutoBoxedShape : public CNDFShape {
public:
    CNDFShapeAutoBoxedShape();
    uint32_t GetSerializeSize() override { return 11; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    void SetAutoBoxed(const NDFShapeAutoBoxed& block) { m_struAutoBoxed = block; }
    const NDFShapeAutoBoxed& GetAutoBoxed() const { return m_struAutoBoxed; }

private:
    NDFShapeAutoBoxed m_struAutoBoxed{};
};
