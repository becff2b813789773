#pragma once
// Keeps the chat input's mention items in step with the text field, as the chat screen drives
// them: every edit is reported in real positions, an emoticon, a "#" or an "@" whose member
// choice is dropped included, so that items behind an edit move with their characters; a
// backspace behind a mention deletes it whole; the caret never stays inside a mention.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/message/input/ElasticTextView.h"
#include "ZULPro/view/message/input/InputTextAttachCache.h"

class InputMentionTracker {
public:
    explicit InputMentionTracker(std::shared_ptr<InputTextAttachCache> cache) : cache_(std::move(cache)) {}

    const std::shared_ptr<InputTextAttachCache>& cache() const { return cache_; }

    // An edit the field asks about (displayed range), or an emoticon about to be inserted.
    // False when the tracker made the edit itself (a mention deleted whole).
    bool shouldChangeText(ElasticTextView& field, oskit::ui::NSRange range, const std::string& text, bool isEmoji);
    // A member picked for the "@" at the displayed position: its name and a blank go in behind
    // the "@", and the three become one mention. The whole group has no user id. False when
    // no typed "@" stands there.
    bool insertMention(ElasticTextView& field, std::size_t atPosition, const std::string& memberName,
                       const std::optional<std::string>& uid);
    // The caret moved: out of a mention, to its nearer end.
    void selectionChanged(ElasticTextView& field);
    // The pieces of the text being sent; the items are then forgotten.
    std::vector<InputTextAttachCache::Piece> takePieces(const std::string& realText);

    static constexpr const char* ALL_MEMBERS_NAME = "全体成员";

private:
    std::shared_ptr<InputTextAttachCache> cache_;
};
