#pragma once

#include <cstdint>

#include "ndf/trunk/src/NdfCore/CNDFArrayBase.h"

struct NDFSharingItem {
    uint32_t dwObjectID;
    void* pValue;
};

// Items of (object id, value) in insertion order; the table owns its items.
class CNDFSharingObjectTable {
public:
    CNDFSharingObjectTable() = default;
    CNDFSharingObjectTable(const CNDFSharingObjectTable&) = delete;
    CNDFSharingObjectTable& operator=(const CNDFSharingObjectTable&) = delete;
    ~CNDFSharingObjectTable();

    void AddItem(uint32_t id, void* value);
    uint16_t GetItemCount() const { return static_cast<uint16_t>(m_items.GetCount()); }
    NDFSharingItem* GetItemAt(uint16_t usPosition) const;
    // Takes the item out of the list; the caller then owns it.
    bool RemoveItemAt(uint16_t usPosition);

private:
    CNDFArrayBase<NDFSharingItem*, 16> m_items;
};
