#pragma once

#include "ndf/trunk/src/NdfPpt/CNDFShape.h"

struct NDFShapePicture {
    uint8_t byValues[3];
    uint16_t wWidth;       // pixels
    uint16_t wHeight;
    uint16_t wScaled[4];   // twips, in the order first, third, second, fourth of the source
    uint8_t byValue4;
    uint8_t byValue5;
    uint8_t byValue6;
    uint32_t dwPictureID;  // the bitmap that holds the picture
};

// A shape that shows a bitmap of the page.
class CNDFShapePicture : public CNDFShape {
public:
    CNDFShapePicture();
    ~CNDFShapePicture() override;
    uint32_t GetSerializeSize() override { return CNDFShape::GetSerializeSize() + 24; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    void SetShapePicture(const NDFShapePicture& block) { m_struNDFShapePicture = block; }
    const NDFShapePicture& GetShapePicture() const { return m_struNDFShapePicture; }

private:
    template <class IO>
    void Transfer(IO& io);

    NDFShapePicture m_struNDFShapePicture{};
};
