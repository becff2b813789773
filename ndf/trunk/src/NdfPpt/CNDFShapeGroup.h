#pragma once

#include "ndf/trunk/src/NdfCore/CNDFArrayBase.h"
#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/NdfPpt/NDFShapeItem.h"

struct NDFShapeGroup {
    uint8_t byFlags;        // bit 7: the four further values are stored
    uint8_t byMemberCount;  // the number of items the record lists
    int32_t nValues[4];
    int16_t nAttribute;
    uint16_t wSecondAttribute;
    uint32_t dwReferences[3];
    int32_t nFurtherValues[4];
};

// Gathers shapes of one page and gives each a position. It owns its items, not the shapes.
class CNDFShapeGroup : public CNDFIDObject {
public:
    static constexpr uint8_t kFurtherValuesFlag = 0x80;

    CNDFShapeGroup();
    ~CNDFShapeGroup() override;
    uint32_t GetSerializeSize() override { return 61 + 12u * m_struNDFShapeGroup.byMemberCount; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    uint16_t GetShapeItemCount() const { return static_cast<uint16_t>(m_items.GetCount()); }
    NDFShapeItem* GetShapeItemAt(uint16_t usPosition) const;
    bool AddShapeItem(NDFShapeItem* pShapeItem);
    bool DeleteShapeItemAt(uint16_t usPosition);
    bool DeleteAllShapeItems();
    // Drops the first item that holds the shape; called by a shape that goes away.
    void RemoveShape(CNDFShape* shape);

    void SetShapeGroup(const NDFShapeGroup& block) { m_struNDFShapeGroup = block; }
    const NDFShapeGroup& GetShapeGroup() const { return m_struNDFShapeGroup; }
    uint8_t GetMemberCount() const { return m_struNDFShapeGroup.byMemberCount; }
    void SetMemberCount(uint8_t count) { m_struNDFShapeGroup.byMemberCount = count; }

private:
    template <class IO>
    void TransferBlock(IO& io);
    CNDFShape* FindMember(uint32_t id);

    CNDFArrayBase<NDFShapeItem*, 16> m_items;
    NDFShapeGroup m_struNDFShapeGroup{};
};
