/*
 * Keeps the objects of one page in two tables by id and moves the page between memory and its
 * temporary file. AddObject takes ownership of what it files, and clearing the tables deletes it.
 * Saving lays out header and objects in memory first and opens the file only when that worked;
 * loading skips the record header and files the objects again through AddObject. Saving does not
 * free the objects: ClearAllObjects does, and it keeps the header and the file name, so the page
 * can be loaded again.
 */
#include "ndf/trunk/src/NDF/CNDFPage.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NdfCore/CNDFFileArchive.h"
#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"
#include "ndf/trunk/src/NdfCore/NDFObjectFactory.h"
#include "ndf/trunk/src/NdfCore/NDFObjectID.h"
#include "ndf/trunk/src/NdfCore/NDFObjectReader.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/Util/NDFFileUtil.h"
#include "ndf/trunk/src/Util/NDFTime.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

namespace {

// A twip is 1/1440 inch, so 12240 by 15840 is 8.5 by 11 inches.
constexpr int32_t kLetterWidthTwips = 12240;
constexpr int32_t kLetterHeightTwips = 15840;

bool IsResourceKind(uint8_t kind) { return kind == NDF_KIND_RESOURCE || kind == NDF_KIND_RESOURCE_ALT; }

}  // namespace

CNDFPage::CNDFPage(CNDFDocument* document) : m_pPageHeader(std::make_unique<CNDFPageHeader>())
{
    SetRecordType(NDF_RECORD_PAGE);
    m_pNDFDocument = document;
    SetPageFrame(kLetterWidthTwips, kLetterHeightTwips);
}

CNDFPage::~CNDFPage()
{
    // This must come before the header is released, because the trace in ClearAllObjects reads the
    // page number from it.
    ClearAllObjects();
    m_pPageHeader.reset();
    if (!GetTempFileName().empty()) {
        NDFTrace("CNDFPage::~CNDFPage(),DELETE file name:%s", GetTempFileName().c_str());
        NDFDeleteFile(GetTempFileName().c_str());
    }
}

void CNDFPage::SetPageFrame(int32_t width, int32_t height)
{
    int32_t* frame = m_pPageHeader->GetHeader().rcPageFrame;
    frame[0] = 0;
    frame[1] = 0;
    frame[2] = width;
    frame[3] = height;
}

void CNDFPage::SetPagePixelFrame(int32_t width, int32_t height)
{
    int32_t* frame = m_pPageHeader->GetHeader().rcPixelFrame;
    frame[0] = 0;
    frame[1] = 0;
    frame[2] = width;
    frame[3] = height;
}

void CNDFPage::File(ObjectMap* table, uint32_t id, CNDFIDObject* object)
{
    // The reference creates a null slot for a new id, so the delete below then does nothing.
    // Filing the same object again must not delete it, hence the comparison.
    CNDFIDObject*& slot = (*table)[id];
    if (slot != object) delete slot;
    slot = object;
    // New ids must not collide with ids the page already holds, for instance after reading.
    if (!IsGlobalID(id) && GetTableIndex(id) == (GetPageNo() & 0x7FF)) nStartNo = std::max(nStartNo, GetObjectIndex(id));
}

// Only a resource without an id is compared with those already filed; an object that brings its id
// replaces whatever the table holds under it. The caller must not use the pointer after an equal
// id is returned, as the object is gone by then.
uint32_t CNDFPage::AddObject(CNDFIDObject* object, uint8_t kind, bool share)
{
    const bool resource = IsResourceKind(kind);
    uint32_t id = object->GetObjectID();
    if (id == 0 && resource) {
        const uint32_t equal = CompareObject(object, kind, false);
        if (equal) {
            delete object;
            return equal;
        }
    }
    uint32_t formed = 0;
    if (id == 0) {
        formed = object->FormObjectID(GetPageNo(), false, &nStartNo);
        // Nothing has been filed at this point, so the object still belongs to the caller.
        if (formed == 0) return 0;
        object->SetObjectID(formed);
        id = formed;
        if (!resource) object->SetDocument(m_pNDFDocument);
    }
    object->SetPage(this);
    File(resource ? &m_gdiObjects : &m_drawingObjects, id, object);
    return formed;
}

// Answers the id of the first equal resource, or 0. The unshared search covers this page's
// resources; the shared one covers the document's objects of the same type.
uint32_t CNDFPage::CompareObject(CNDFIDObject* object, uint8_t kind, bool shared)
{
    if (!shared) {
        for (auto& [id, entry] : m_gdiObjects) {
            if (object->Compare(entry)) return entry->GetObjectID();
        }
        return 0;
    }
    assert(m_pNDFDocument && "m_pNDFDocument");
    CNDFShareObject* shareObject = m_pNDFDocument->FindShareObject(object->GetObjectType());
    if (!shareObject) return 0;
    const std::map<uint32_t, CNDFIDObject*> objects = shareObject->GetObjects();
    for (auto& [id, entry] : objects) {
        if (object->Compare(entry)) return entry->GetObjectID();
    }
    return 0;
}

CNDFIDObject* CNDFPage::GetObjectByID(uint32_t id)
{
    if (id == 0) return nullptr;
    // In a global id the table index stands for the object type, which selects the shared table to
    // search; in a page-local id it stands for the page.
    if (IsGlobalID(id)) {
        CNDFDocument* pDoc = m_pNDFDocument;
        return pDoc ? pDoc->GetSharedObject(id, GetTableIndex(id)) : nullptr;
    }
    const uint16_t usTableIndex = GetTableIndex(id);
    if (usTableIndex != GetPageNo()) {
        NDFTrace("CNDFPage::GetObjectByID.usTableIndex:%ld not equal Pageno:%ld.", static_cast<long>(usTableIndex),
                 static_cast<long>(GetPageNo()));
        return nullptr;
    }
    auto gdi = m_gdiObjects.find(id);
    if (gdi != m_gdiObjects.end()) return gdi->second;
    auto drawing = m_drawingObjects.find(id);
    return drawing != m_drawingObjects.end() ? drawing->second : nullptr;
}

void CNDFPage::ClearGDIObjectMap()
{
    NDFTrace("CNDFPage::ClearGDIObjectMap(). Size = %d", static_cast<int>(m_gdiObjects.size()));
    // The swap empties the member table before the first delete, so an object's destructor cannot
    // meet half-deleted entries through the page.
    ObjectMap objects;
    objects.swap(m_gdiObjects);
    for (auto& entry : objects) delete entry.second;
}

void CNDFPage::ClearDrawingObjectMap()
{
    NDFTrace("CNDFPage::ClearDrawingObjectMap().Page No = %d, Drawing Objects Size = %d", GetPageNo(),
             static_cast<int>(m_drawingObjects.size()));
    ObjectMap objects;
    objects.swap(m_drawingObjects);
    for (auto& entry : objects) delete entry.second;
}

bool CNDFPage::ClearAllObjects()
{
    NDFTrace("CNDFPage::ClearAllObjects.PAGENO:%ld", static_cast<long>(GetPageNo()));
    ClearGDIObjectMap();
    ClearDrawingObjectMap();
    // Marks the page as needing a load; LoadFromTempPageFile sets the flag again.
    SetInMemory(false);
    return true;
}

bool CNDFPage::SerializeToArchive(CNDFArchive* archive)
{
    // The page is laid out apart and handed on whole: a header or object the format cannot hold
    // leaves the archive as it was.
    CNDFMemArchive page;
    // This first header only reserves room, as object count and size are not known yet. The second
    // pass changes just these fixed-width fields, so it has the same length and does not run into
    // the objects.
    if (!m_pPageHeader->SerializeToArchive(&page)) return false;
    const int64_t start = page.Tell();
    uint32_t count = 0;
    for (const ObjectMap* table : {&m_gdiObjects, &m_drawingObjects}) {
        for (auto& [id, object] : *table) {
            if (!object) continue;
            if (!object->SerializeToArchive(&page)) {
                NDFTrace("CNDFPage::SerializeToArchive.PAGENO:%ld object 0x%x cannot be written",
                         static_cast<long>(GetPageNo()), id);
                return false;
            }
            ++count;
        }
    }
    m_pPageHeader->SetObjectCount(count);
    // The page size covers the objects without the header: with a 200-byte header and 300 bytes of
    // objects, start is 200, the position is 500 and the size is 300.
    m_pPageHeader->SetPageSize(static_cast<uint32_t>(page.Tell() - start));
    // Taken before the seek, because rewriting the header leaves the position behind the header
    // and not at the end of the page.
    const int64_t end = page.Tell();
    page.Seek(0, 0);
    if (!m_pPageHeader->SerializeToArchive(&page)) return false;
    return !page.HasWriteError() && archive->WriteBytes(page.GetBuffer(), static_cast<uint32_t>(end));
}

bool CNDFPage::ReadObjects(const uint8_t* data, uint32_t size, uint32_t count)
{
    CNDFMemArchive objects(const_cast<uint8_t*>(data), size, false);
    for (uint32_t i = 0; i < count; ++i) {
        CNDFIDObject* object = NDFReadNextObject(&objects, m_pNDFDocument, this);
        if (!object) {
            NDFTrace("CNDFPage::SerializeFromArchive.data error");
            return false;
        }
        // Effect objects are read to move past them but not kept, so a page written again has
        // fewer objects than were read.
        if (object->GetObjectType() == NDF_OBJ_EFFECT) {
            delete object;
            continue;
        }
        // The object may be deleted in this call if an equal resource exists, so it is not touched
        // afterwards.
        AddObject(object, IsGDIObject(object) ? NDF_KIND_RESOURCE : NDF_KIND_DRAWING, false);
    }
    return true;
}

// Replaces the header but does not clear the object tables; an object read replaces only the one
// with its own id. After a failure the objects read so far stay filed.
bool CNDFPage::SerializeFromArchive(CNDFArchive* archive)
{
    NDFTrace("CNDFPage::SerializeFromArchive");
    m_pPageHeader = std::make_unique<CNDFPageHeader>();
    if (!m_pPageHeader->SerializeFromArchive(archive)) return false;
    NDFTrace("CNDFPage::SerializeFromArchive.pageno:%ld", static_cast<long>(GetPageNo()));
    if (archive->Tell() != -1) {
        const uint32_t dwPageSize = m_pPageHeader->GetPageSize();
        const uint64_t available = archive->GetRemaining();
        // Tested before the buffer is allocated, so a damaged size field cannot ask for more
        // memory than the archive has bytes.
        if (available < dwPageSize) {
            NDFTrace("CNDFPage::SerializeFromArchive.read error , size : %ld , ReadByte:%ld",
                     static_cast<long>(dwPageSize), static_cast<long>(available));
            return false;
        }
        std::vector<uint8_t> pDataBlock(dwPageSize);
        if (!archive->ReadBytes(pDataBlock.data(), dwPageSize)) return false;
        if (dwPageSize && !ReadObjects(pDataBlock.data(), dwPageSize, m_pPageHeader->GetObjectCount())) return false;
        // A size of 0 with a count of 3 is contradictory and fails; 0 with 0 is an empty page.
        if (!dwPageSize && m_pPageHeader->GetObjectCount()) return false;
    }
    NDFTrace("CNDFPage::SerializeFromArchive.End");
    return true;
}

void CNDFPage::MakeTempPageFileName()
{
    std::string ext;
    NDFSplitPath(m_pNDFDocument->GetDocumentName().c_str(), nullptr, nullptr, nullptr, &ext);
    char unique[64];
    snprintf(unique, sizeof unique, "%ud_%016ud", 0u, static_cast<unsigned>(NDFGetTickCount() & 0xFFFFFFFF));
    char name[NDF_MAX_PATH * 2];
    snprintf(name, sizeof name, "%s%s%s_%d.page", m_pNDFDocument->GetTempDir().c_str(), unique, ext.c_str(),
             GetPageNo());
    SetTempFileName(std::string(name).substr(0, NDF_MAX_PATH - 1));
}

bool CNDFPage::SaveToTempPageFile()
{
    NDFTrace("CNDFPage::SaveToTempPageFile:%s", GetTempFileName().c_str());
    // The page is laid out before its file is opened, so that a page the format cannot hold leaves
    // the file of its last good state as it was.
    CNDFMemArchive body;
    if (!SerializeToArchive(&body)) {
        NDFTrace("CNDFPage::SaveToTempPageFile(). Page %ld cannot be written in the format",
                 static_cast<long>(GetPageNo()));
        return false;
    }
    CNDFFileArchive file;
    if (!file.OpenFile(GetTempFileName().c_str(), 2)) {
        NDFTrace("CNDFPage::SaveToTempPageFile(). LoadAllData - Create temporary file error! %s ",
                 GetTempFileName().c_str());
        return false;
    }
    // The length must be set before the record header is written, and it counts that header too.
    SetRecordLength(kHeaderSize + body.GetLength());
    // The qualified call writes the record's own part; the override would lay out the page a
    // second time.
    CNDFRecord::SerializeToArchive(&file);
    file.WriteBytes(body.GetBuffer(), body.GetLength());
    // Close counts as part of the write, so the page is marked as saved only after it succeeds.
    if (file.HasWriteError() || !file.Close()) {
        NDFTrace("CNDFPage::SaveToTempPageFile(). Write temporary file error! %s ", GetTempFileName().c_str());
        return false;
    }
    m_bUnsaved = false;
    SetInTempFile(true);
    return true;
}

bool CNDFPage::LoadFromTempPageFile()
{
    CNDFFileArchive file;
    if (!file.OpenFile(GetTempFileName().c_str(), 3)) {
        // A file that cannot be opened gets one more try after a pause of 1000 ms, which blocks
        // the calling thread.
        NDFSleepMilliseconds(kRetryPauseMilliseconds);
        if (!file.OpenFile(GetTempFileName().c_str(), 3)) {
            NDFTrace("CNDFPage::LoadFromTempPageFile(). Open temp File Error! %s ", GetTempFileName().c_str());
            return false;
        }
    }
    file.Seek(0, kHeaderSize);
    const bool read = SerializeFromArchive(&file);
    file.Close();
    if (read) SetInMemory(true);
    return read;
}
