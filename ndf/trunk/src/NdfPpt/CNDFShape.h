#pragma once

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

class CNDFShapeGroup;

struct NDFShape {
    uint8_t byShapeClass;
    uint8_t byShapeFlags;  // bit 0 or 1: the linked-object reference is meaningful
    int32_t nExtent[2];    // width, height in twips
    int16_t nAttribute;
    uint32_t dwFillFormatRef;
    uint32_t dwSecondFormatRef;
    uint32_t dwLinkedObjectRef;
    uint32_t dwReference4;
    uint32_t dwReference5;
    uint32_t dwReference6;
};

// Common base of every shape: class byte, geometry and references to other objects of the page.
class CNDFShape : public CNDFIDObject {
public:
    static constexpr uint32_t kShapeRecordSize = kHeaderSize + 36;

    CNDFShape();
    ~CNDFShape() override;
    uint32_t GetSerializeSize() override { return kShapeRecordSize; }
    // Writes the header as it stands and the shape block; the subclass completes the record.
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    CNDFShapeGroup* GetOwnerGroup() const { return m_pOwnerGroup; }
    void SetOwnerGroup(CNDFShapeGroup* group) { m_pOwnerGroup = group; }
    uint8_t GetShapeClass() const { return m_struNDFShape.byShapeClass; }
    void SetShapeClass(uint8_t shapeClass) { m_struNDFShape.byShapeClass = shapeClass; }
    uint8_t GetShapeFlags() const { return m_struNDFShape.byShapeFlags; }
    void SetShapeFlags(uint8_t flags) { m_struNDFShape.byShapeFlags = flags; }
    const int32_t* GetPosition() const { return m_nPosition; }
    void SetPosition(const int32_t* position);
    const int32_t* GetExtent() const { return m_struNDFShape.nExtent; }
    void SetExtent(const int32_t* extent);
    int16_t GetAttribute() const { return m_struNDFShape.nAttribute; }
    void SetAttribute(int16_t attribute) { m_struNDFShape.nAttribute = attribute; }
    uint32_t GetFillFormatRef() const { return m_struNDFShape.dwFillFormatRef; }
    void SetFillFormatRef(uint32_t id) { m_struNDFShape.dwFillFormatRef = id; }
    uint32_t GetSecondFormatRef() const { return m_struNDFShape.dwSecondFormatRef; }
    void SetSecondFormatRef(uint32_t id) { m_struNDFShape.dwSecondFormatRef = id; }
    uint32_t GetLinkedObjectRef() const { return m_struNDFShape.dwLinkedObjectRef; }
    void SetLinkedObjectRef(uint32_t id) { m_struNDFShape.dwLinkedObjectRef = id; }
    uint32_t GetReference5() const { return m_struNDFShape.dwReference5; }
    void SetReference5(uint32_t id) { m_struNDFShape.dwReference5 = id; }
    const NDFShape& GetShapeBlock() const { return m_struNDFShape; }

private:
    bool HasLinkedObject() const { return (m_struNDFShape.byShapeFlags & 0x03) != 0; }

    CNDFShapeGroup* m_pOwnerGroup = nullptr;
    NDFShape m_struNDFShape{};
    int32_t m_nPosition[2] = {0, 0};  // travels in the group's item, not in the record
};
