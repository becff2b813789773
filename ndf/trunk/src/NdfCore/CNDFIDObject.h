#pragma once

#include <cstdint>

#include "ndf/trunk/src/NdfCore/CNDFObject.h"

class CNDFDocument;
class CNDFPage;

// Base of every document element with an id. Stored form: u8 type, u32 size, u32 id.
class CNDFIDObject : public CNDFObject {
public:
    static constexpr uint32_t kHeaderSize = 9;

    uint32_t GetSerializeSize() override { return kHeaderSize; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    virtual uint8_t GetObjectType() { return m_byObjectType; }
    virtual uint32_t GetObjectSize() { return m_dwObjectSize; }
    virtual uint32_t GetObjectID() { return m_dwObjectID; }
    virtual void SetObjectType(uint8_t type) { m_byObjectType = type; }
    virtual void SetObjectSize(uint32_t size) { m_dwObjectSize = size; }
    virtual void SetObjectID(uint32_t id) { m_dwObjectID = id; }
    // A new id from the global counter or from the caller's page counter; 0 once the counter
    // is exhausted. The object's own id is left as it is.
    virtual uint32_t FormObjectID(uint16_t tableIndex, bool bGlobal, uint32_t* nStartNo);
    virtual bool ReservedFlagA() { return false; }
    virtual void* ReservedLookup(int32_t, int32_t, void*) { return nullptr; }
    virtual bool ReservedFlagB() { return false; }
    virtual bool ReservedFlagC() { return false; }
    virtual bool ReservedFlagD() { return false; }
    virtual bool ReservedFlagE() { return false; }
    virtual bool ReservedFlagF() { return false; }
    virtual bool ReservedFlagG() { return false; }
    virtual void ReservedHookA() {}
    virtual void ReservedHookB() {}
    virtual void ReservedHookC() {}
    virtual void ReservedHookD() {}
    virtual bool Compare(CNDFIDObject* other);

    void SetDocument(CNDFDocument* document) { m_pDocument = document; }
    CNDFDocument* GetDocument() const { return m_pDocument; }
    void SetPage(CNDFPage* page) { m_pPage = page; }
    CNDFPage* GetPage() const { return m_pPage; }

    static uint32_t s_dwGlobalObjectIndex;

protected:
    // Writes the header, remembering where the record starts.
    int64_t BeginRecord(CNDFArchive* archive);
    // Stores the record's final size and writes the header again in front of it.
    void EndRecord(CNDFArchive* archive, int64_t start);
    // True when every read of the record delivered its bytes.
    static bool ReadSucceeded(CNDFArchive* archive);

private:
    uint8_t m_byObjectType = 0;
    uint32_t m_dwObjectSize = 0;
    uint32_t m_dwObjectID = 0;
    CNDFDocument* m_pDocument = nullptr;
    CNDFPage* m_pPage = nullptr;
};
