#pragma once
// The chat input's multi-line text field: it grows with its text between the heights of its
// minimum and maximum numbers of lines (then its text scrolls), shows a placeholder while empty
// and an optional quote line above the text. Emoticons are pictures inside it, while its text is
// read and written in the wire form ("/:wx").

#include <memory>
#include <optional>
#include <string>

#include "ZULPro/view/message/input/ElasticTextViewDelegate.h"
#include "ZULPro/view/message/input/ElasticTextViewInternal.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIView.h"

class ElasticTextView : public oskit::ui::UIView,
                        public oskit::ui::UITextViewDelegate,
                        public ElasticTextViewInternalOwner {
    OSKIT_CLASS(ElasticTextView, UIView)

public:
    // Views are made through this, so that the internal text view can reach its delegate.
    static std::shared_ptr<ElasticTextView> initWithFrame(oskit::ui::CGRect frame);
    explicit ElasticTextView(oskit::ui::CGRect frame);

    const std::shared_ptr<ElasticTextViewInternal>& internalTextView() const { return internalTextView_; }

    void setDelegate(std::weak_ptr<ElasticTextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    int minHeight() const { return minHeight_; }
    int maxHeight() const { return maxHeight_; }
    int minNumberOfLines() const { return minNumberOfLines_; }
    int maxNumberOfLines() const { return maxNumberOfLines_; }
    void setMaxNumberOfLines(int lines);
    void setMinNumberOfLines(int lines);
    void setMaxHeight(int height);
    void setMinHeight(int height);

    bool animateHeightChange = true;
    double animationDuration = 0.1;

    oskit::ui::UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(oskit::ui::UIEdgeInsets inset);
    void setFont(const oskit::ui::UIFont& font);
    const oskit::ui::UIFont& font() const { return internalTextView_->font(); }

    // The text in wire form.
    std::string text() const;
    void setText(const std::string& wireText);
    // One emoticon (a tag, or a wire code) at the caret; the caller refreshes the height.
    void insertEmoijText(const std::string& tag);
    // The whole text in the system font 16.
    void resetTextStyle();
    void refreshHeight();

    const std::optional<std::string>& tipString() const { return tipString_; }
    void setTipString(std::optional<std::string> tip);
    double topHeight() const { return tipString_ && !tipString_->empty() ? tipHeight : 0; }
    oskit::ui::UIFont tipFont = oskit::ui::UIFont("Helvetica", 11);
    double tipHeight = 30;
    const std::shared_ptr<oskit::ui::UILabel>& tipTextLayer() const { return tipTextLayer_; }

    oskit::ui::NSRange selectedRange() const { return internalTextView_->selectedRange(); }
    void setSelectedRange(oskit::ui::NSRange range) { internalTextView_->selectRange(range); }
    bool hasText() const { return !internalTextView_->text().empty(); }
    void setPlaceholder(std::optional<std::string> text);
    const std::optional<std::string>& placeholder() const { return internalTextView_->placeholder; }
    void setReturnKeyType(oskit::ui::UIReturnKeyType type) { internalTextView_->setReturnKeyType(type); }
    void setScrollable(bool on) { internalTextView_->setScrollable(on); }
    void setBackgroundColor(std::optional<oskit::ui::UIColor> color) override;

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const { return internalTextView_->isFirstResponder(); }
    bool handleTap(oskit::ui::CGPoint point) override;

    oskit::ui::CGSize sizeThatFits(oskit::ui::CGSize size) const override;
    void layoutSubviews() override;

    // The internal text view's questions and reports.
    bool textViewShouldBeginEditing(oskit::ui::UITextView&) override;
    bool textViewShouldEndEditing(oskit::ui::UITextView&) override;
    void textViewDidBeginEditing(oskit::ui::UITextView&) override;
    void textViewDidEndEditing(oskit::ui::UITextView&) override;
    bool textView_shouldChangeTextInRange_replacementText(oskit::ui::UITextView&, oskit::ui::NSRange range,
                                                          const std::string& text) override;
    void textViewDidChange(oskit::ui::UITextView&) override;
    void internalTextViewDidChangeSelection(ElasticTextViewInternal&) override;

private:
    void commonInitialiser();
    int measureLines(int lines);
    double measureHeight() const;
    void resizeTextView(int height);
    void resetScrollPosition();
    void renderTextLayer();

    std::shared_ptr<ElasticTextViewDelegate> delegate() const { return delegate_.lock(); }

    std::shared_ptr<ElasticTextViewInternal> internalTextView_;
    std::weak_ptr<ElasticTextViewDelegate> delegate_;
    int minHeight_ = 0;
    int maxHeight_ = 0;
    int minNumberOfLines_ = 0;
    int maxNumberOfLines_ = 0;
    oskit::ui::UIEdgeInsets contentInset_{0, 0, 0, 0};
    std::optional<std::string> tipString_;
    std::shared_ptr<oskit::ui::UILabel> tipTextLayer_;
};
