#pragma once

#include <list>

#include "ndf/trunk/src/NdfCore/CNDFArrayBase.h"
#include "ndf/trunk/src/NdfPpt/CNDFShape.h"

// A shape whose content is an ordered list of drawing objects, written inside its own record.
class CNDFShapeGeneral : public CNDFShape {
public:
    CNDFShapeGeneral();
    ~CNDFShapeGeneral() override;
    uint32_t GetSerializeSize() override;
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    // Takes the object; an object without id gets the next id of the process-wide counter.
    uint32_t AddDrawingObject(CNDFIDObject* pObject);
    const std::list<CNDFIDObject*>& GetDrawingObjects() const { return m_drawingObjects; }
    // Tables of drawing objects: anything that knows its serialised size; owned by the shape.
    bool AddDrawingObjectTable(CNDFObject* table) { return m_tables.Add(table, true); }
    uint16_t GetDrawingObjectTableCount() const { return static_cast<uint16_t>(m_tables.GetCount()); }
    CNDFObject* GetDrawingObjectTableAt(uint16_t usPosition) const;
    bool ClearAllDrawingObjectTables();

    static uint32_t s_dwDrawingObjectIndex;

private:
    CNDFArrayBase<CNDFObject*, 16> m_tables;
    uint16_t m_wDrawingObjectCount = 0;
    uint32_t m_dwGeneralValue = 0;
    std::list<CNDFIDObject*> m_drawingObjects;
    uint8_t m_byTrailingValue = 0;
};
