/*
 * Translates between the field's displayed positions, where an emoticon counts one, and the real
 * positions the cache stores, where it counts its whole wire code. Edits are reported before the
 * field makes them, because the translation reads the content as it still stands. When a mention
 * is inserted or deleted whole, the cache is updated first and the field's text and caret follow.
 */
#include "ZULPro/view/message/input/InputMentionTracker.h"

#include "ZULPro/view/message/input/NSAttributedStringEmojiExtension.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "oskit/foundation/Utf16Text.h"

using oskit::ui::NSRange;
using Ext = NSAttributedStringEmojiExtension;

namespace {

// The length a typed text takes in the real text (typed display names go out as wire codes).
std::size_t realLength(const std::string& text)
{
    return oskit::Utf16Text::length(*NSStringEmojiReplace::faceContent(text));
}

std::string withoutRange(const std::string& text, NSRange range)
{
    return oskit::Utf16Text::prefix(text, range.location) + oskit::Utf16Text::suffixFrom(text, range.location + range.length);
}

}  // namespace

bool InputMentionTracker::shouldChangeText(ElasticTextView& field, NSRange range, const std::string& text, bool isEmoji)
{
    const auto shown = field.internalTextView()->content();
    if (isEmoji) {
        // An emoticon is a pure insertion, so the range is narrowed to its start and the items
        // behind move by the length of the wire code.
        cache_->removeAtRange_length(Ext::realEmojiRange(shown, {range.location, 0}), realLength(text));
        return true;
    }
    const NSRange real = Ext::realEmojiRange(shown, range);
    // Only the removal of one plain character can be a backspace behind a mention. An emoticon is
    // one character on screen but several in the real text, so it takes this general path.
    if (!text.empty() || range.length != 1 || real.length != 1) {
        cache_->removeAtRange_length(real, realLength(text));
        return true;
    }
    // The cache wants the position behind the deleted character. With "hi @Bo " and a mention at
    // {3, 4}, a backspace gives range {6, 1}, so 7 is passed and {3, 4} comes back; the text
    // becomes "hi " with the caret at 3. A length of 1 means the field still has to delete the
    // character itself.
    const NSRange deleted = cache_->cacheRemoveAt(real.location + 1);
    if (deleted.length <= 1) return true;
    // A mention ended at the caret: it goes as a whole.
    const std::string remaining = withoutRange(field.text(), deleted);
    field.setText(remaining);
    const auto updated = field.internalTextView()->content();
    field.setSelectedRange({Ext::getFakeRange(updated, {deleted.location, 0}).location, 0});
    return false;
}

bool InputMentionTracker::insertMention(ElasticTextView& field, std::size_t atPosition, const std::string& memberName,
                                        const std::optional<std::string>& uid)
{
    const auto shown = field.internalTextView()->content();
    if (oskit::Utf16Text::substring(shown.string(), atPosition, 1) != "@") return false;
    const std::size_t realAt = Ext::getRealRange(shown, {atPosition, 0}).location;
    // An "@" that already belongs to a mention must not start a second one over the same
    // characters.
    for (const auto& item : cache_->items()) {
        if (item->range.location <= realAt && realAt < item->end()) return false;
    }
    const std::string inserted = memberName + " ";
    const std::string real = field.text();
    const std::string updated =
        oskit::Utf16Text::prefix(real, realAt + 1) + inserted + oskit::Utf16Text::suffixFrom(real, realAt + 1);

    // The "@" was counted as typed; the item now stands for it, the name and the blank.
    cache_->removeAtRange_length({realAt, 1}, 0);
    auto item = std::make_shared<InputAttachItem>();
    item->name = uid ? "@" + inserted : inserted;
    item->uid = uid;
    item->content = uid ? *uid + ";" + memberName : InputAttachItem::ALL_MEMBERS_CONTENT;
    item->range = {realAt, 1 + oskit::Utf16Text::length(inserted)};
    // Adding moves later items by the full length, which is why the "@" was taken out first. For
    // "Bo" the item is 4 long, so a mention at 10 goes to 9 and then 13, matching the 3 units
    // inserted.
    cache_->addItem(item);
    cache_->sort();

    field.setText(updated);
    field.setSelectedRange({atPosition + 1 + oskit::Utf16Text::length(inserted), 0});
    return true;
}

void InputMentionTracker::selectionChanged(ElasticTextView& field)
{
    const NSRange selected = field.selectedRange();
    // A real selection may span a mention; only a bare caret is moved.
    if (cache_->itemCount() == 0 || selected.length != 0) return;
    const auto shown = field.internalTextView()->content();
    const auto offset = cache_->selectedOffset(Ext::getRealRange(shown, selected));
    if (offset != 0) field.setSelectedRange({static_cast<std::size_t>(static_cast<std::int64_t>(selected.location) + offset), 0});
}

std::vector<InputTextAttachCache::Piece> InputMentionTracker::takePieces(const std::string& realText)
{
    // The split reads the items, so it has to come before they are cleared.
    auto pieces = cache_->piecesOfText(realText);
    cache_->clean();
    return pieces;
}
