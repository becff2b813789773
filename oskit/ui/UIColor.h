#pragma once
// An RGBA colour with the colour space it was built in. Drawing treats every space as sRGB;
// the flag is kept so screens can show (and tests can check) which constructor was used.
#include <cstdint>
#include <string>

namespace oskit::ui {

enum class UIColorSpace { sRGB, displayP3 };

class UIColor {
 public:
  constexpr UIColor() = default;
  constexpr UIColor(double r, double g, double b, double a, UIColorSpace space = UIColorSpace::sRGB)
      : red_(r), green_(g), blue_(b), alpha_(a), space_(space) {}

  static UIColor colorWithRed_green_blue_alpha(double r, double g, double b, double a);
  static UIColor colorWithDisplayP3Red_green_blue_alpha(double r, double g, double b, double a);
  static UIColor colorWithWhite_alpha(double white, double alpha);
  // 0xRRGGBB, opaque
  static UIColor colorWithRGBHex(uint32_t rgb, double alpha = 1.0);

  static UIColor clearColor() { return {0, 0, 0, 0}; }
  static UIColor blackColor() { return {0, 0, 0, 1}; }
  static UIColor whiteColor() { return {1, 1, 1, 1}; }
  static UIColor redColor() { return {1, 0, 0, 1}; }
  static UIColor greenColor() { return {0, 1, 0, 1}; }
  static UIColor blueColor() { return {0, 0, 1, 1}; }
  static UIColor grayColor() { return {0.5, 0.5, 0.5, 1}; }
  static UIColor lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
  static UIColor darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }

  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }
  double alpha() const { return alpha_; }
  UIColorSpace colorSpace() const { return space_; }
  UIColor colorWithAlphaComponent(double alpha) const { return {red_, green_, blue_, alpha, space_}; }
  // 0xRRGGBB of the components rounded to 8 bits
  uint32_t rgbHex() const;
  std::string description() const;

  bool operator==(const UIColor&) const = default;

 private:
  double red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
  UIColorSpace space_ = UIColorSpace::sRGB;
};

}  // namespace oskit::ui
