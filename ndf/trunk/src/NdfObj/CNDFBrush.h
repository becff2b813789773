/*
 * Holds one brush and gives it the storing, loading and comparing of an id object. The kind byte
 * decides which trailing member is stored.
 */
#pragma once

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

struct NDFBrush {
    uint8_t byKind;
    uint8_t byValues[4];
    uint32_t dwKindValue;      // kinds 5 and 128
    uint8_t byKindValues[3];   // kind 2 (three bytes) and kind 3 (the first)
    bool operator==(const NDFBrush&) const = default;
};

class CNDFBrush : public CNDFIDObject {
public:
    CNDFBrush();
    // One estimate serves all kinds, although the stored tail varies in length.
    uint32_t GetSerializeSize() override { return kHeaderSize + 16; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    NDFBrush& GetBrush() { return m_struNDFBrush; }

private:
    template <class IO>
    void TransferKindValue(IO& io);

    NDFBrush m_struNDFBrush{};
};
