#pragma once
// A template: a named set of views described in JSON, built by class name into a host view.
//
//   {"styles": {"title": {"font": 15, "bold": true, "color": "#FFFFFF"}},
//    "views": [{"name": "cancel", "class": "UIButton", "frame": [10, 5, 80, 40],
//               "style": "title", "title": "Cancel", "signal": "cancel",
//               "autoresizing": ["flexibleWidth"], "subviews": [ ... ]}]}
//
// A view's own attributes win over its style's. Attributes: frame, tag, hidden, background,
// alpha, cornerRadius, borderWidth, borderColor, clips, interaction, font, bold, color,
// alignment, lines, text, title, image, contentMode, placeholder, autoresizing, signal.
// A button with a signal raises it, named after the host's class, when tapped.
#include <json/value.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "oskit/ui/UIView.h"

namespace oskit::board {

class ViewTemplate {
 public:
  using NamedViews = std::map<std::string, std::shared_ptr<ui::UIView>>;

  // Nothing for malformed text or a document without a "views" list.
  static std::shared_ptr<ViewTemplate> fromJSON(const std::string& text);
  // The template "<resources>/<folder>/<name>.json" (or "<resources>/<name>.json"), read once.
  static std::shared_ptr<ViewTemplate> named(const std::string& folder, const std::string& name);
  // Makes a template known under a name without a file (tests, built-in templates).
  static void registerTemplate(const std::string& name, std::shared_ptr<ViewTemplate> tmpl);
  // Makes a built-in template known under a name unless one is known by then: views call it
  // from their constructors, and the text is read once.
  static void registerBuiltIn(const std::string& name, const char* json);

  // Builds every view into the host; answers the views by name. Unknown classes are skipped.
  // Frames are those of the template's design "size" (the host's own when absent); the views'
  // autoresizing rules then fit them to the host's present size.
  NamedViews buildInto(ui::UIView& host) const;

 private:
  explicit ViewTemplate(Json::Value document) : document_(std::move(document)) {}
  void build(const Json::Value& entry, ui::UIView& parent, ui::UIView& host, NamedViews& named) const;
  Json::Value attributesOf(const Json::Value& entry) const;

  Json::Value document_;
};

}  // namespace oskit::board
