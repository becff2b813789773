#pragma once
// What the chat input panel reports to its owner, the chat screen; every operation is optional.

#include <string>

#include "oskit/ui/NSAttributedString.h"

class DetailChatToolView;
class ElasticTextViewInternal;

class DetailChatToolViewDelegate {
public:
    virtual ~DetailChatToolViewDelegate() = default;
    // The height of the panel's top part to show, and how long to animate to it.
    virtual void chatToolView_willChangeShowHeight_duration(DetailChatToolView&, double height, double duration) {}
    // Grid item 1 to 7 (0 when the sealed-message switch is not offered).
    virtual void chatToolView_attachmentItemPressedAtIndex(DetailChatToolView&, unsigned long index) {}
    virtual void chatToolViewDidBeginEditing(DetailChatToolView&) {}
    virtual void chatToolViewDidEndEditing(DetailChatToolView&) {}
    // Before every edit of the text field (range in the displayed text) and before an emoticon
    // is inserted (isEmoji; the answer is then not consulted).
    virtual bool chatToolViewEditing_shouldChangeTextInRange_replacementText_isEmoji(DetailChatToolView&,
                                                                                     oskit::ui::NSRange,
                                                                                     const std::string&, bool)
    {
        return true;
    }
    virtual void chatToolViewEditing_elasticTextViewDidChangeSelection(DetailChatToolView&, ElasticTextViewInternal&) {}
    // The text in wire form.
    virtual void chatToolView_didSendText(DetailChatToolView&, const std::string& text) {}
    // A finished voice note: "<guid>_<file name>" in the account's upload folder.
    virtual void chatToolView_didSendSound_fileGuid(DetailChatToolView&, const std::string& fileName, const std::string& guid) {}
    virtual void didSelectAnimatedGif(const std::string& path) {}
};

// The owner again, as the party that locks its other controls while a voice note records.
class forbidOtherUserEnableDelegate {
public:
    virtual ~forbidOtherUserEnableDelegate() = default;
    virtual void forbidOtherOperation() {}
    virtual void restoredOherOperation() {}
};
