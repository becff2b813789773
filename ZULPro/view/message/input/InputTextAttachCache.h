#pragma once
// The @-mention items of the chat input, kept in step with every edit of the real text (the
// text as sent: emoticons as wire codes). Positions and lengths count UTF-16 units. As long as
// every edit is reported, items do not overlap, each locates its own characters, and the list
// runs by ascending location.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/message/input/InputAttachItem.h"

class InputTextAttachCache {
public:
    using ItemList = std::vector<std::shared_ptr<InputAttachItem>>;

    // One piece of a sent text: plain text, or a mention's content.
    struct Piece {
        bool isMention = false;
        std::string text;
        bool operator==(const Piece&) const = default;
    };

    // Items at or after the new item's location move right by its length; the item is appended.
    void addItem(std::shared_ptr<InputAttachItem> item);
    void sort();
    void clean() { items_.clear(); }
    std::shared_ptr<InputAttachItem> item(const std::string& name) const;
    std::shared_ptr<InputAttachItem> removeName(const std::string& name);

    // Backspace behind real position q: the range to delete, a whole mention when one ends at q
    // (its item is removed); later items move left by the range's length.
    oskit::ui::NSRange cacheRemoveAt(std::size_t q);
    // Deletion of a range: items touching it (one starting right at its end too) are dropped.
    void removeAtRange(oskit::ui::NSRange range);
    // Replacement of a range by a text of the new length: overlapped items (for an insertion,
    // the item around it) are dropped, those at or after its start move by the difference.
    void removeAtRange_length(oskit::ui::NSRange range, std::size_t newLength);
    // How far to move a caret at the range's location out of a mention (to its nearer end).
    std::int64_t selectedOffset(oskit::ui::NSRange range) const;

    std::size_t itemCount() const { return items_.size(); }
    ItemList& allItems() { return items_; }
    const ItemList& items() const { return items_; }
    void setItems(ItemList items) { items_ = std::move(items); }

    // The real text cut at the mentions, in order: text between them, each mention's content.
    // A mention that lies outside the text, overlaps the one before or carries no user id and
    // name stays part of the text around it; empty text pieces are left out.
    std::vector<Piece> piecesOfText(const std::string& realText) const;

private:
    ItemList items_;
};
