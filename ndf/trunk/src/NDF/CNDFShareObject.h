#pragma once

#include <map>

#include "ndf/trunk/src/NDF/CNDFRecord.h"

class CNDFIDObject;

// The document's shared objects of one object type, by id. It owns them.
class CNDFShareObject : public CNDFRecord {
public:
    explicit CNDFShareObject(CNDFDocument* document);
    ~CNDFShareObject() override;

    // Writes the whole record.
    bool SerializeToArchive(CNDFArchive* archive) override;
    // Reads the record's body; the caller has read its header.
    bool SerializeFromArchive(CNDFArchive* archive) override;

    bool AddObject(CNDFIDObject* object);
    CNDFIDObject* GetIDObject(uint32_t id);
    void RemoveAll();

    uint16_t GetObjectType() const { return m_wObjectType; }
    void SetObjectType(uint16_t type) { m_wObjectType = type; }
    uint32_t GetObjectCount() const { return m_dwObjectCount; }
    const std::map<uint32_t, CNDFIDObject*>& GetObjects() const { return m_objects; }

private:
    uint16_t m_wObjectType = 0;
    uint32_t m_dwObjectCount = 0;
    std::map<uint32_t, CNDFIDObject*> m_objects;
};
