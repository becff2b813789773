#pragma once
// The text view inside the growing text field: edits keep the attributes of the text around
// them (inline emoticon pictures stay pictures), and it draws a placeholder while empty.

#include <memory>
#include <optional>
#include <string>

#include "oskit/ui/UITextView.h"

class ElasticTextViewInternal;

// What the growing text field hears of its text view beyond the platform's text view delegate.
class ElasticTextViewInternalOwner {
public:
    virtual ~ElasticTextViewInternalOwner() = default;
    virtual void internalTextViewDidChangeSelection(ElasticTextViewInternal& textView) {}
};

class ElasticTextViewInternal : public oskit::ui::UITextView {
    OSKIT_CLASS(ElasticTextViewInternal, UITextView)

public:
    explicit ElasticTextViewInternal(oskit::ui::CGRect frame = {});

    void setOwner(std::weak_ptr<ElasticTextViewInternalOwner> owner) { owner_ = std::move(owner); }

    // The attributed content (the plain text with no attributes when none was set).
    oskit::ui::NSAttributedString content() const;
    // Replaces the content, keeping the scrolling state.
    void setContent(const oskit::ui::NSAttributedString& content);
    // Moves the selection and tells the owner.
    void selectRange(oskit::ui::NSRange range);

    // An edit the delegate has already agreed to.
    void replaceWithoutAsking(oskit::ui::NSRange range, const std::string& replacement);

    void insertText(const std::string& text) override;
    void deleteBackward() override;

    std::optional<std::string> placeholder;
    std::optional<oskit::ui::UIColor> placeholderColor;
    bool displayPlaceHolder = false;
    void setPlaceholder(std::optional<std::string> text) { placeholder = std::move(text); }

    void setScrollable(bool on) { setScrollEnabled(on); }
    void flashScrollIndicators() { ++scrollIndicatorFlashes_; }
    int scrollIndicatorFlashes() const { return scrollIndicatorFlashes_; }

    // The bottom of the line that holds the end of the selection, in content coordinates.
    double caretBottom() const;

    void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;

private:
    void replaceRange(oskit::ui::NSRange range, const std::string& replacement);

    std::weak_ptr<ElasticTextViewInternalOwner> owner_;
    int scrollIndicatorFlashes_ = 0;
};
