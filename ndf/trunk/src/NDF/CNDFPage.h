#pragma once

#include <map>
#include <memory>

#include "ndf/trunk/src/NDF/CNDFPageHeader.h"
#include "ndf/trunk/src/NDF/CNDFRecord.h"

class CNDFIDObject;

// Object kinds a producer adds; kinds 1 and 16 are resources, shared within the page.
enum NDFObjectKind : uint8_t {
    NDF_KIND_RESOURCE = 1,
    NDF_KIND_DRAWING = 2,
    NDF_KIND_GROUP = 4,
    NDF_KIND_SHAPE = 8,
    NDF_KIND_RESOURCE_ALT = 16,
};

// One page: its header and its objects, kept by id in a table of resources (GDI objects) and a
// table of drawing objects. A page that is not worked on waits in its temporary page file.
class CNDFPage : public CNDFRecord {
public:
    using ObjectMap = std::map<uint32_t, CNDFIDObject*>;
    static constexpr uint32_t kRetryPauseMilliseconds = 1000;

    explicit CNDFPage(CNDFDocument* document);
    ~CNDFPage() override;
    void ReservedNotifyA(void*) override {}
    // The page's form: header, then every object record (resources first), in one write.
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    CNDFPageHeader* GetPageHeader() const { return m_pPageHeader.get(); }
    uint16_t GetPageNo() const { return m_pPageHeader->GetPageNo(); }
    void SetPageFrame(int32_t width, int32_t height);
    void SetPagePixelFrame(int32_t width, int32_t height);

    // Files the object under its id, forming a page-local id when it has none. Answers the id
    // formed, the id of an equal resource used instead (the object is then deleted), or 0 when
    // the object came with an id. An object that cannot be given an id is not taken (answer 0).
    uint32_t AddObject(CNDFIDObject* object, uint8_t kind, bool share);
    uint32_t CompareObject(CNDFIDObject* object, uint8_t kind, bool shared);
    CNDFIDObject* GetObjectByID(uint32_t id);
    void ClearGDIObjectMap();
    void ClearDrawingObjectMap();
    bool ClearAllObjects();
    const ObjectMap& GetGDIObjects() const { return m_gdiObjects; }
    const ObjectMap& GetDrawingObjects() const { return m_drawingObjects; }

    void MakeTempPageFileName();
    bool SaveToTempPageFile();
    bool LoadFromTempPageFile();
    bool IsUnsaved() const { return m_bUnsaved; }
    void SetUnsaved(bool unsaved) { m_bUnsaved = unsaved; }

private:
    // Enters the object, releasing an object the same id held before.
    void File(ObjectMap* table, uint32_t id, CNDFIDObject* object);
    bool ReadObjects(const uint8_t* data, uint32_t size, uint32_t count);

    std::unique_ptr<CNDFPageHeader> m_pPageHeader;
    ObjectMap m_gdiObjects;
    ObjectMap m_drawingObjects;
    uint32_t nStartNo = 0;
    bool m_bUnsaved = false;
};
