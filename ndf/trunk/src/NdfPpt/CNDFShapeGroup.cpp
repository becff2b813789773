/*
 * Gathers shapes of a page into positioned items and stores them as a block of values followed by
 * x, y and shape id per item. Adding an item makes this group the owner of its shape, and emptying
 * the group clears that link again. On reading, FindMember turns each listed id back into a shape,
 * so the shapes must already be in the group's page, or in the importing page, when the group is
 * read.
 */
#include "ndf/trunk/src/NdfPpt/CNDFShapeGroup.h"

#include <cassert>

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NDF/CNDFPage.h"
#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"
#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFObjectID.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfPpt/CNDFShape.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

CNDFShapeGroup::CNDFShapeGroup() { SetObjectType(NDF_OBJ_SHAPEGROUP); }

CNDFShapeGroup::~CNDFShapeGroup()
{
    NDFTrace("CNDFShapeGroup::~CNDFShapeGroup(). ID:%d", GetObjectID());
    DeleteAllShapeItems();
}

NDFShapeItem* CNDFShapeGroup::GetShapeItemAt(uint16_t usPosition) const
{
    assert(usPosition < GetShapeItemCount() && "( usPosition >= 0 ) && ( usPosition < GetShapeItemCount() )");
    return m_items[usPosition];
}

bool CNDFShapeGroup::AddShapeItem(NDFShapeItem* pShapeItem)
{
    assert(pShapeItem && "pShapeItem");
    assert(pShapeItem->pShape && "pShape");
    pShapeItem->pShape->SetOwnerGroup(this);
    return m_items.Add(pShapeItem, true);
}

// Releases the item but not the shape it points to. A position at or past the count returns false
// and changes nothing.
bool CNDFShapeGroup::DeleteShapeItemAt(uint16_t usPosition)
{
    if (usPosition >= GetShapeItemCount()) return false;
    NDFShapeItem* item = m_items[usPosition];
    assert(item && "pShapeItem");
    item->pShape = nullptr;
    delete item;
    return m_items.RemoveAt(usPosition);
}

bool CNDFShapeGroup::DeleteAllShapeItems()
{
    NDFTrace("CNDFShapeGroup::DeleteAllShapeItems(). Start");
    while (GetShapeItemCount() > 0) {
        NDFShapeItem* item = m_items[0];
        assert(item && "pShapeItem");
        // A member that outlives its group must not point back at it.
        if (item->pShape && item->pShape->GetOwnerGroup() == this) item->pShape->SetOwnerGroup(nullptr);
        delete item;
        m_items.RemoveAt(0);
    }
    NDFTrace("CNDFShapeGroup::DeleteAllShapeItems(). Finished");
    return true;
}

void CNDFShapeGroup::RemoveShape(CNDFShape* shape)
{
    for (uint16_t i = 0; i < GetShapeItemCount(); ++i) {
        NDFShapeItem* item = m_items[i];
        assert(item && "pShapeItem");
        if (item->pShape == shape) {
            // The search ends here because the removal changes the count the loop runs on.
            DeleteShapeItemAt(i);
            return;
        }
    }
}

// Reader and writer share this one field order. byFlags has to come first: on reading, the test of
// bit 7 uses the value just read to decide whether the four further values follow.
template <class IO>
void CNDFShapeGroup::TransferBlock(IO& io)
{
    NDFShapeGroup& g = m_struNDFShapeGroup;
    io(g.byFlags, g.byMemberCount, g.nValues, g.nAttribute, g.wSecondAttribute, g.dwReferences);
    if (g.byFlags & kFurtherValuesFlag) io(g.nFurtherValues);
}

bool CNDFShapeGroup::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    NDFFieldWriter writer(archive);
    // byMemberCount goes out as it was set, so it must equal the number of items; the reader takes
    // exactly that many entries.
    TransferBlock(writer);
    CNDFMemArchive entries;
    for (uint16_t i = 0; i < GetShapeItemCount(); ++i) {
        const NDFShapeItem* item = m_items[i];
        assert(item && "pShapeItem");
        entries << item->x << item->y << item->pShape->GetObjectID();
    }
    archive->WriteBytes(entries.GetBuffer(), entries.GetLength());
    EndRecord(archive, start);
    return true;
}

// Members are shapes read earlier in the same page that belong to no group yet. A page writes its
// objects in id order, so a page-local member must have a lower id than its group to be read again.
CNDFShape* CNDFShapeGroup::FindMember(uint32_t id)
{
    // In group 12 the page-local ids 12 and 15 are refused and 7 is looked up; global ids skip
    // this order test.
    if (!IsGlobalID(id) && id >= GetObjectID()) return nullptr;
    CNDFPage* page = GetPage();
    if (!page && GetDocument()) page = GetDocument()->GetImportingPage();
    if (!page) return nullptr;
    auto* shape = dynamic_cast<CNDFShape*>(page->GetObjectByID(id));
    // An id listed twice yields one item, since AddShapeItem has given the shape an owner before
    // the second entry is looked up.
    return (shape && !shape->GetOwnerGroup()) ? shape : nullptr;
}

bool CNDFShapeGroup::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    NDFFieldReader reader(archive);
    TransferBlock(reader);
    if (!GetPage() && !(GetDocument() && GetDocument()->GetImportingPage())) return false;
    // Copied because the loop lowers byMemberCount for each entry it cannot resolve: with 5 listed
    // and 2 unresolved, all 5 entries are still read, leaving a count of 3 and 3 new items.
    const uint8_t listed = m_struNDFShapeGroup.byMemberCount;
    // An entry takes twelve bytes (x, y, id), so a list that is cut short is rejected before an
    // item is made.
    if (!archive->CanRead(12ull * listed)) {
        archive->MarkReadError();
        return false;
    }
    for (uint8_t i = 0; i < listed; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        uint32_t id = 0;
        *archive >> x >> y >> id;
        CNDFShape* shape = FindMember(id);
        if (!shape) {
            --m_struNDFShapeGroup.byMemberCount;
            continue;
        }
        AddShapeItem(new NDFShapeItem{x, y, shape});
    }
    return ReadSucceeded(archive);
}
