#pragma once
// A label for chat text: bracketed emoticon names found in an emoticon map become inline
// pictures, and web addresses, e-mail addresses, phone numbers, @-mentions and #-topics become
// links that report taps to the delegate. Measuring and drawing use the same layout.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UILabel.h"

namespace oskit::ui {

class UIRichLabel;

// The link kinds a tap reports.
enum class UIRichLinkType { url = 0, email = 1, phoneNumber = 2, mention = 3, topic = 4 };

class UIRichLabelDelegate {
 public:
  virtual ~UIRichLabelDelegate() = default;
  virtual void richLabel_didSelectLink_withType(UIRichLabel& label, const std::string& link, UIRichLinkType type) {}
};

enum class UIRichLabelVerticalAlignment { top, center, bottom };

class UIRichLabel : public UILabel {
  OSKIT_CLASS(UIRichLabel, UILabel)

 public:
  struct Link {
    NSRange range;  // in the shown text, UTF-16 units
    std::string text;
    UIRichLinkType type;
  };

  explicit UIRichLabel(CGRect frame = {});

  // The text as written, emoticon names included.
  void setText(std::string text);
  const std::string& sourceText() const { return source_; }

  // An ICU pattern for emoticon names (such as "\[[a-zA-Z0-9\u4e00-\u9fa5]+\]") and the map from
  // a name to the picture resource that draws it; a name missing from the map stays text.
  void setCustomEmojiRegex(const std::string& pattern);
  void setCustomEmojiImageMap(std::map<std::string, std::string> nameToImage);
  void setEmojiEnabled(bool on);
  void setAtEnabled(bool on);     // @-mentions as links
  void setSharpEnabled(bool on);  // #-topics as links
  void setLinkColor(const UIColor& color);
  UIRichLabelVerticalAlignment verticalAlignment() const { return vertical_; }
  void setVerticalAlignment(UIRichLabelVerticalAlignment a) { vertical_ = a; }
  UIEdgeInsets textInsets() const { return insets_; }
  void setTextInsets(UIEdgeInsets insets) { insets_ = insets; }
  void setDelegate(std::weak_ptr<UIRichLabelDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::vector<Link>& links() const { return links_; }
  // The size the text takes within a width (0: no limit), insets included.
  CGSize preferredSizeWithMaxWidth(CGFloat maxWidth) const;

  CGSize sizeThatFits(CGSize size) const override;
  bool handleTap(CGPoint point) override;
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  void rebuild();
  NSAttributedString withEmoticons(std::u16string& shown) const;
  void findLinks(const std::u16string& shown);
  TextStyle layoutStyle() const;

  std::string source_;
  std::string emojiPattern_;
  std::map<std::string, std::string> emojiImages_;
  bool emojiEnabled_ = true;
  bool atEnabled_ = false;
  bool sharpEnabled_ = false;
  UIColor linkColor_ = UIColor::colorWithRGBHex(0x1B6ACD);
  UIRichLabelVerticalAlignment vertical_ = UIRichLabelVerticalAlignment::center;
  UIEdgeInsets insets_;
  std::vector<Link> links_;
  std::weak_ptr<UIRichLabelDelegate> delegate_;
};

}  // namespace oskit::ui
