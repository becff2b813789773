/*
 * Builds fonts from a family name, size and weight, and measures them through Pango. A measurement
 * first writes the font as a Pango description, so the text that pangoDescription produces decides
 * which face is measured.
 */
#include "oskit/ui/UIFont.h"

#include <pango/pango.h>

#include <cstdio>
#include <memory>

#include "oskit/ui/PangoTextLayout.h"

namespace oskit::ui {

namespace {
struct Metrics {
  double ascent = 0, descent = 0;
};

Metrics metricsOf(const UIFont& font) {
  std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> desc(
      pango_font_description_from_string(font.pangoDescription().c_str()), pango_font_description_free);
  // Pango reports metrics in units of PANGO_SCALE (1024), so 16384 becomes 16.0; the numbers are
  // copied out before the reference is given up.
  PangoFontMetrics* metrics = pango_context_get_metrics(PangoTextLayout::sharedContext(), desc.get(), nullptr);
  Metrics result{pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE),
                 pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)};
  pango_font_metrics_unref(metrics);
  return result;
}
}  // namespace

const std::string& UIFont::systemFontFamily() {
  static const std::string family = "DejaVu Sans";
  return family;
}

UIFont UIFont::systemFontOfSize(double size) { return {systemFontFamily(), size, false}; }
UIFont UIFont::boldSystemFontOfSize(double size) { return {systemFontFamily(), size, true}; }

// Reverses fontName: "DejaVu Sans-Bold" gives the family "DejaVu Sans" in bold, while a bare
// "-Bold" stays a family name.
UIFont UIFont::fontWithName_size(const std::string& name, double size) {
  const std::string boldSuffix = "-Bold";
  if (name.size() > boldSuffix.size() && name.ends_with(boldSuffix))
    return {name.substr(0, name.size() - boldSuffix.size()), size, true};
  return {name, size, false};
}

double UIFont::ascender() const { return metricsOf(*this).ascent; }
double UIFont::descender() const { return -metricsOf(*this).descent; }
double UIFont::lineHeight() const {
  Metrics m = metricsOf(*this);
  return m.ascent + m.descent;
}

std::string UIFont::pangoDescription() const {
  char size[32];
  // %g drops trailing zeros: 17 gives "17px" and 17.5 gives "17.5px".
  std::snprintf(size, sizeof size, "%gpx", pointSize_);
  return family_ + (bold_ ? " Bold " : " ") + size;
}

}  // namespace oskit::ui
