/*
 * Keeps shared objects of a single type in a map by id and streams them as one record. Writing
 * puts out the header, the type, the count and then the objects; reading starts after the header
 * and hands each object to the document instead of filling the map itself. The stored count
 * matches the map because adding and clearing both update it.
 */
#include "ndf/trunk/src/NDF/CNDFShareObject.h"

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NdfCore/CNDFArchive.h"
#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/NdfCore/NDFObjectReader.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

CNDFShareObject::CNDFShareObject(CNDFDocument* document)
{
    m_pNDFDocument = document;
    SetRecordType(NDF_RECORD_SHARE);
}

CNDFShareObject::~CNDFShareObject() { RemoveAll(); }

bool CNDFShareObject::AddObject(CNDFIDObject* object)
{
    // The first object fixes the type. On a refusal the caller still owns the object.
    if (!m_objects.empty() && object->GetObjectType() != m_wObjectType) return false;
    // An emptied record takes on the type of whatever is added next.
    if (m_objects.empty()) m_wObjectType = object->GetObjectType();
    // A new id yields a null slot, so the delete below does nothing; adding the same pointer again
    // must not free it.
    CNDFIDObject*& slot = m_objects[object->GetObjectID()];
    // The object it replaces would otherwise be lost to everyone.
    if (slot != object) delete slot;
    slot = object;
    m_dwObjectCount = static_cast<uint32_t>(m_objects.size());
    return true;
}

CNDFIDObject* CNDFShareObject::GetIDObject(uint32_t id)
{
    auto found = m_objects.find(id);
    if (found != m_objects.end()) return found->second;
    NDFTrace("CNDFShareObject::GetIDObject(). Error!");
    return nullptr;
}

void CNDFShareObject::RemoveAll()
{
    for (auto& entry : m_objects) delete entry.second;
    m_objects.clear();
    m_dwObjectCount = 0;
}

bool CNDFShareObject::SerializeToArchive(CNDFArchive* archive)
{
    CNDFRecord::SerializeToArchive(archive);
    *archive << m_wObjectType << m_dwObjectCount;
    // The map's order makes the stored objects ascend by id.
    for (auto& [id, object] : m_objects) {
        NDFTrace("CNDFShareObject::SerializeToArchive(). CNDFIDObject Start Pos:0x%x",
                 static_cast<unsigned>(archive->Tell()));
        if (!object->SerializeToArchive(archive)) return false;
        NDFTrace("CNDFShareObject::SerializeToArchive(). ObjectID:0x%x, ObjectSize:0x%x", id, object->GetObjectSize());
    }
    return true;
}

bool CNDFShareObject::SerializeFromArchive(CNDFArchive* archive)
{
    RemoveAll();
    uint32_t count = 0;
    *archive >> m_wObjectType >> count;
    // The stored count only drives the loop; the member restarts at zero because the map is now
    // empty.
    m_dwObjectCount = 0;
    if (!m_pNDFDocument || archive->HasReadError()) return false;
    NDFTrace("CNDFShareOjbect::SerializeFromArchive(). Start Pos = 0x%x", static_cast<unsigned>(archive->Tell()));
    for (uint32_t i = 0; i < count; ++i) {
        NDFTrace("CNDFShareObject::SerializeFromArchive(). IDObject Start Pos:0x%x",
                 static_cast<unsigned>(archive->Tell()));
        CNDFIDObject* object = NDFReadNextObject(archive, m_pNDFDocument, nullptr);
        if (!object) return false;
        NDFTrace("CNDFShareOjbect::SerializeFromArchive(). ObjectID:0x%x, Type:0x%x, Object Size:0x%x",
                 object->GetObjectID(), m_wObjectType, object->GetObjectSize());
        // Objects handed over before a later read fails stay with the document.
        m_pNDFDocument->AddShareObject(object);
    }
    NDFTrace("CNDFShareOjbect::SerializeFromArchive(). End Pos = 0x%x", static_cast<unsigned>(archive->Tell()));
    return true;
}
