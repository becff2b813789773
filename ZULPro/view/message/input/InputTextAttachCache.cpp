/*
 * Keeps the mentions' ranges lined up with the real text, counted in UTF-16 units. Edits reach it
 * as ranges: mentions they touch are dropped, and those behind are moved by changing the shared
 * items in place. It never sees the text until it is split for sending, so an unreported edit
 * would leave the ranges pointing at the wrong characters.
 */
#include "ZULPro/view/message/input/InputTextAttachCache.h"

#include <algorithm>

#include "oskit/foundation/Utf16Text.h"

using oskit::ui::NSRange;

namespace {

// Moves a location by a signed amount, never below the floor.
std::size_t shifted(std::size_t location, std::int64_t by, std::size_t floor)
{
    // Computed signed, since an unsigned location would wrap below zero: 3 moved by -5 with floor
    // 2 gives 2.
    const std::int64_t moved = static_cast<std::int64_t>(location) + by;
    return static_cast<std::size_t>(std::max<std::int64_t>(moved, static_cast<std::int64_t>(floor)));
}

}  // namespace

// Treats the item's characters as newly inserted, so items at or behind its start make room. It is
// appended without ordering; sort() does that.
void InputTextAttachCache::addItem(std::shared_ptr<InputAttachItem> item)
{
    if (!item) return;
    for (const auto& listed : items_) {
        if (listed->range.location >= item->range.location) listed->range.location += item->range.length;
    }
    items_.push_back(std::move(item));
}

void InputTextAttachCache::sort()
{
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return a->range.location < b->range.location; });
}

std::shared_ptr<InputAttachItem> InputTextAttachCache::item(const std::string& name) const
{
    auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& listed) { return listed->name == name; });
    return found == items_.end() ? nullptr : *found;
}

// Takes the first item with the name, as two mentions of one member share it. The other ranges
// stay as they are.
std::shared_ptr<InputAttachItem> InputTextAttachCache::removeName(const std::string& name)
{
    auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& listed) { return listed->name == name; });
    if (found == items_.end()) return nullptr;
    auto removed = *found;
    items_.erase(found);
    return removed;
}

// Here q is the position behind the deleted character, and the result is the range the caller must
// cut from the text. With a mention at {3, 4}, q = 7 returns {3, 4} and moves an item from 9 to 5;
// q = 0 has nothing before it and changes nothing.
NSRange InputTextAttachCache::cacheRemoveAt(std::size_t q)
{
    if (q == 0) return {0, 0};
    NSRange result{q - 1, 1};
    auto ending = std::find_if(items_.begin(), items_.end(), [&](const auto& listed) { return listed->end() == q; });
    if (ending != items_.end()) {
        result = (*ending)->range;
        items_.erase(ending);
    }
    for (const auto& listed : items_) {
        if (listed->range.location > result.location)
            listed->range.location = shifted(listed->range.location, -static_cast<std::int64_t>(result.length), result.location);
    }
    return result;
}

void InputTextAttachCache::removeAtRange(NSRange range)
{
    const std::size_t start = range.location;
    const std::size_t end = range.location + range.length;
    // An item starting exactly at the range's end is dropped too, whereas removeAtRange_length
    // keeps it.
    std::erase_if(items_, [&](const auto& listed) { return start < listed->end() && listed->range.location <= end; });
    for (const auto& listed : items_) {
        if (listed->range.location > start)
            listed->range.location = shifted(listed->range.location, -static_cast<std::int64_t>(range.length), start);
    }
}

void InputTextAttachCache::removeAtRange_length(NSRange range, std::size_t newLength)
{
    const std::size_t start = range.location;
    const std::size_t end = range.location + range.length;
    // Touching an edge is no overlap. For a mention at {5, 4}, an insertion at 5 pushes it along,
    // one at 9 leaves it, and one at 6 drops it.
    std::erase_if(items_, [&](const auto& listed) { return start < listed->end() && listed->range.location < end; });
    const std::int64_t by = static_cast<std::int64_t>(newLength) - static_cast<std::int64_t>(range.length);
    for (const auto& listed : items_) {
        if (listed->range.location >= start) listed->range.location = shifted(listed->range.location, by, start);
    }
}

std::int64_t InputTextAttachCache::selectedOffset(NSRange range) const
{
    const auto p = static_cast<std::int64_t>(range.location);
    std::int64_t result = 0;
    for (const auto& listed : items_) {
        const auto location = static_cast<std::int64_t>(listed->range.location);
        const auto length = static_cast<std::int64_t>(listed->range.length);
        // For a mention at {3, 4}, position 4 gives -1 and 5, the middle, gives 2. Both ends give
        // 0, so a caret already moved there stays put.
        if (location < p && p <= location + length) result = p < location + length / 2 ? location - p : location + length - p;
    }
    return result;
}

std::vector<InputTextAttachCache::Piece> InputTextAttachCache::piecesOfText(const std::string& realText) const
{
    const std::size_t total = oskit::Utf16Text::length(realText);
    ItemList ordered = items_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a->range.location < b->range.location; });
    std::vector<Piece> pieces;
    std::size_t copied = 0;
    auto addText = [&](std::size_t until) {
        if (until > copied) pieces.push_back({false, oskit::Utf16Text::substring(realText, copied, until - copied)});
        copied = until;
    };
    for (const auto& mention : ordered) {
        // A skipped mention does not advance the copied mark, so its characters go out as plain
        // text. This covers empty or overlapping ranges and those past the text's end.
        if (mention->range.length == 0 || mention->range.location < copied || mention->end() > total) continue;
        if (!InputAttachItem::userOfContent(mention->content)) continue;
        addText(mention->range.location);
        pieces.push_back({true, mention->content});
        copied = mention->end();
    }
    // The rest behind the last mention: "hi @Bo ok" with a mention at {3, 4} gives "hi ", the
    // mention's content and "ok".
    addText(total);
    return pieces;
}
