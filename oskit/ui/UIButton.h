/*
 * Declares a control that keeps a table per kind of content, keyed by control state bits, and
 * shows the entry that fits its current state. The state setters are overridden so that every
 * change of enabled, selected or highlighted also refreshes what is shown. The label and image
 * view are created once and reused for all states.
 */
#pragma once
// A button: title, title colour, image and background picture per control state, laid out as
// an image followed by a title inside the content insets.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "oskit/ui/UIControl.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

namespace oskit::ui {

enum class UIButtonType { custom, system, detailDisclosure, infoLight, infoDark, contactAdd };

class UIButton : public UIControl {
  OSKIT_CLASS(UIButton, UIControl)

 public:
  explicit UIButton(CGRect frame = {});
  static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);

  UIButtonType buttonType() const { return type_; }

  void setTitle_forState(std::optional<std::string> title, unsigned state);
  std::optional<std::string> titleForState(unsigned state) const;
  void setTitleColor_forState(const UIColor& color, unsigned state);
  UIColor titleColorForState(unsigned state) const;
  void setImage_forState(std::shared_ptr<UIImage> image, unsigned state);
  std::shared_ptr<UIImage> imageForState(unsigned state) const;
  void setBackgroundImage_forState(std::shared_ptr<UIImage> image, unsigned state);
  std::shared_ptr<UIImage> backgroundImageForState(unsigned state) const;

  // A missing entry and an entry without a title both become the empty string, which sizing and
  // layout treat as no title at all.
  std::string currentTitle() const { return titleForState(state()).value_or(""); }
  std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }

  // Callers share the label itself. Its font can be changed here, but text and text colour set on
  // it are overwritten by the next refreshContent, and its frame and hidden flag by the next
  // layout.
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

  UIEdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(UIEdgeInsets i) { contentInsets_ = i; setNeedsLayout(); }
  UIEdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(UIEdgeInsets i) { titleInsets_ = i; setNeedsLayout(); }
  UIEdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(UIEdgeInsets i) { imageInsets_ = i; setNeedsLayout(); }
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool on) { adjustsImageWhenHighlighted_ = on; }

  void setEnabled(bool on) override;
  void setSelected(bool on) override;
  void setHighlighted(bool on) override;

  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;
  std::string displayedText() const override { return currentTitle(); }
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  // The body is in the source file, which works because only the members defined there use it; a
  // call from an inline member here would need the body in this header.
  template <class V>
  static std::optional<V> lookup(const std::map<unsigned, V>& table, unsigned state);
  void refreshContent();

  UIButtonType type_ = UIButtonType::custom;
  // The value is optional so that a state can be given no title on purpose, which is different
  // from having no entry and falling back to the normal title.
  std::map<unsigned, std::optional<std::string>> titles_;
  std::map<unsigned, UIColor> titleColors_;
  std::map<unsigned, std::shared_ptr<UIImage>> images_;
  std::map<unsigned, std::shared_ptr<UIImage>> backgroundImages_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIImageView> imageView_;
  // The content insets narrow the box that image and title share and count in sizeThatFits; the
  // other two matter only in layoutSubviews.
  UIEdgeInsets contentInsets_, titleInsets_, imageInsets_;
  bool adjustsImageWhenHighlighted_ = true;
};

}  // namespace oskit::ui
