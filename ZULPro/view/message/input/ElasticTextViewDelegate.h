#pragma once
// What the owner of a growing text field hears; every operation is optional.

#include <optional>
#include <string>

#include "oskit/ui/NSAttributedString.h"

class ElasticTextView;

class ElasticTextViewDelegate {
public:
    virtual ~ElasticTextViewDelegate() = default;
    virtual bool elasticTextViewShouldBeginEditing(ElasticTextView&) { return true; }
    virtual bool elasticTextViewShouldEndEditing(ElasticTextView&) { return true; }
    virtual void elasticTextViewDidBeginEditing(ElasticTextView&) {}
    virtual void elasticTextViewDidEndEditing(ElasticTextView&) {}
    // The range is in the displayed text (an emoticon counts one).
    virtual bool elasticTextView_shouldChangeTextInRange_replacementText(ElasticTextView&, oskit::ui::NSRange,
                                                                         const std::string&)
    {
        return true;
    }
    virtual void elasticTextViewDidChange(ElasticTextView&) {}
    virtual void elasticTextView_willChangeHeight(ElasticTextView&, float) {}
    virtual void elasticTextView_didChangeHeight(ElasticTextView&, float) {}
    virtual void elasticTextViewDidChangeSelection(ElasticTextView&) {}
    // Absent: the return key is an ordinary edit. Present: true when the owner handled it.
    virtual std::optional<bool> elasticTextViewShouldReturn(ElasticTextView&) { return std::nullopt; }
};
