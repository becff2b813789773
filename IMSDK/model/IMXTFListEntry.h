#pragma once

#include <memory>
#include <vector>

// What a content list holds: the content items and, beside them, the application cards that
// the reader collects although a card is no item.
class IMXTFListEntry {
public:
    virtual ~IMXTFListEntry() = default;
};

using IMXTFItemList = std::vector<std::shared_ptr<IMXTFListEntry>>;
