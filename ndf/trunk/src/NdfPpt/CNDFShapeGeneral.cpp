/*
 * Manages a shape that contains other drawing objects and writes them nested inside its own
 * record. Objects arrive through AddDrawingObject, from a caller or from loading, and belong to
 * the shape until ClearAllDrawingObjectTables deletes them.
 */
#include "ndf/trunk/src/NdfPpt/CNDFShapeGeneral.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"
#include "ndf/trunk/src/NdfCore/NDFObjectReader.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

// Shared by all shapes of this class, so numbers handed out from it do not repeat between them
// until it wraps.
uint32_t CNDFShapeGeneral::s_dwDrawingObjectIndex = 0;

CNDFShapeGeneral::CNDFShapeGeneral()
{
    SetShapeClass(NDF_SHAPE_GENERAL);
    NDFTrace("CNDFShapeGeneral::CNDFShapeGeneral(). ");
}

CNDFShapeGeneral::~CNDFShapeGeneral() { ClearAllDrawingObjectTables(); }

uint32_t CNDFShapeGeneral::GetSerializeSize()
{
    uint32_t size = kHeaderSize + 15;
    for (uint16_t i = 0; i < GetDrawingObjectTableCount(); ++i) size += GetDrawingObjectTableAt(i)->GetSerializeSize();
    return size;
}

uint32_t CNDFShapeGeneral::AddDrawingObject(CNDFIDObject* pObject)
{
    assert(pObject != nullptr && "pObject != NULL");
    // An ID of 0 means none yet. An object that already has one keeps it, and the counter does not
    // move.
    if (pObject->GetObjectID() == 0) pObject->SetObjectID(++s_dwDrawingObjectIndex);
    // Ownership passes to the shape here, so an object must be added only once and not deleted
    // elsewhere.
    m_drawingObjects.push_back(pObject);
    return pObject->GetObjectID();
}

CNDFObject* CNDFShapeGeneral::GetDrawingObjectTableAt(uint16_t usPosition) const
{
    assert(usPosition < GetDrawingObjectTableCount() &&
           "( usPosition >= 0 ) && ( usPosition < GetDrawingObjectTableCount() )");
    CNDFObject* table = m_tables[usPosition];
    assert(table && "pDrawingObjectTable");
    return table;
}

bool CNDFShapeGeneral::ClearAllDrawingObjectTables()
{
    while (GetDrawingObjectTableCount() > 0) {
        // Delete comes first, as RemoveAt takes away the entry through which the table is reached.
        delete GetDrawingObjectTableAt(0);
        m_tables.RemoveAt(0);
    }
    for (CNDFIDObject* object : m_drawingObjects) delete object;
    m_drawingObjects.clear();
    return true;
}

bool CNDFShapeGeneral::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = archive->Tell();
    CNDFShape::SerializeToArchive(archive);
    // The count is written provisionally and corrected later, since null entries are skipped and
    // the true number is known only after the loop.
    const int64_t countPos = archive->Tell();
    *archive << m_wDrawingObjectCount << m_dwGeneralValue;
    uint16_t written = 0;
    for (CNDFIDObject* object : m_drawingObjects) {
        if (!object) continue;
        if (!object->SerializeToArchive(archive)) return false;
        ++written;
    }
    m_wDrawingObjectCount = written;
    *archive << m_byTrailingValue;
    const int64_t end = archive->Tell();
    EndRecord(archive, start);
    // Overwrites the provisional count, then returns to the saved end so that the next record does
    // not land inside this one.
    archive->Seek(0, countPos);
    *archive << m_wDrawingObjectCount;
    archive->Seek(0, end);
    return true;
}

bool CNDFShapeGeneral::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFShape::SerializeFromArchive(archive);
    *archive >> m_wDrawingObjectCount >> m_dwGeneralValue;
    for (uint16_t i = 0; i < m_wDrawingObjectCount; ++i) {
        CNDFIDObject* object = NDFReadNextObject(archive, GetDocument(), nullptr);
        // Objects read before the failure already belong to the shape and are freed with it.
        if (!object) return false;
        AddDrawingObject(object);
    }
    *archive >> m_byTrailingValue;
    return ReadSucceeded(archive);
}
