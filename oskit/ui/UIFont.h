#pragma once
// A font by family, size in points and weight. Text is laid out by Pango on the Debian fonts
// (DejaVu Sans for Latin, WenQuanYi Zen Hei reached by fontconfig fallback for CJK), at 72 units
// per inch so that one font unit is one point.
#include <string>

namespace oskit::ui {

class UIFont {
 public:
  UIFont() = default;
  UIFont(std::string family, double pointSize, bool bold = false)
      : family_(std::move(family)), pointSize_(pointSize), bold_(bold) {}

  static UIFont systemFontOfSize(double size);
  static UIFont boldSystemFontOfSize(double size);
  static UIFont fontWithName_size(const std::string& name, double size);
  static const std::string& systemFontFamily();

  const std::string& familyName() const { return family_; }
  std::string fontName() const { return bold_ ? family_ + "-Bold" : family_; }
  double pointSize() const { return pointSize_; }
  bool isBold() const { return bold_; }
  UIFont fontWithSize(double size) const { return {family_, size, bold_}; }

  // Metrics of the font's primary face, in points.
  double ascender() const;
  double descender() const;  // negative, as on the platform
  double lineHeight() const;

  // Pango description text, "DejaVu Sans Bold 17px" style.
  std::string pangoDescription() const;

  bool operator==(const UIFont&) const = default;

 private:
  std::string family_ = systemFontFamily();
  double pointSize_ = 17;
  bool bold_ = false;
};

}  // namespace oskit::ui
