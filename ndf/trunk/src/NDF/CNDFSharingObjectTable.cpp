/*
 * Keeps id and value pairs in insertion order and deletes the pairs when destroyed, but not what
 * their values point to.
 */
#include "ndf/trunk/src/NDF/CNDFSharingObjectTable.h"

CNDFSharingObjectTable::~CNDFSharingObjectTable()
{
    for (uint16_t i = 0; i < GetItemCount(); ++i) delete GetItemAt(i);
}

// The same id may be added more than once.
void CNDFSharingObjectTable::AddItem(uint32_t id, void* value) { m_items.Add(new NDFSharingItem{id, value}, false); }

NDFSharingItem* CNDFSharingObjectTable::GetItemAt(uint16_t usPosition) const
{
    return usPosition < GetItemCount() ? m_items[usPosition] : nullptr;
}

bool CNDFSharingObjectTable::RemoveItemAt(uint16_t usPosition)
{
    m_items.RemoveAt(usPosition);
    return true;
}
