#pragma once

#include "ndf/trunk/src/NdfPpt/CNDFShape.h"

// A shape that shows a media data object (sound, video or embedded object) of the page.
class CNDFShapeMedia : public CNDFShape {
public:
    CNDFShapeMedia();
    uint32_t GetSerializeSize() override { return CNDFShape::GetSerializeSize() + 8; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    void SetMedia(uint8_t kind, uint32_t mediaObjectRef);
    uint8_t GetMediaKind() const { return m_byMediaKind; }
    uint32_t GetMediaObjectRef() const { return m_dwMediaObjectRef; }

private:
    bool HasReference() const { return m_byMediaKind >= 2 && m_byMediaKind <= 4; }

    uint8_t m_byMediaKind = 0;
    uint32_t m_dwMediaObjectRef = 0;
};
