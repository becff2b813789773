/*
 * Turns JSON documents into trees of views. named() finds a document in the shared cache or reads
 * it from the resources, and buildInto() walks its "views" list. For each entry build() merges the
 * style, asks ViewClassRegistry for a view, applies the attributes, adds the view to its parent
 * and then does the same for its subviews. The views that carry a name are gathered in one map
 * along the way and returned to the host.
 */
#include "oskit/board/ViewTemplate.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "oskit/board/ViewClassRegistry.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITextField.h"

namespace oskit::board {

namespace {
// Keyed by name alone: once a name is known, named() answers with that template whatever folder it
// is given.
std::map<std::string, std::shared_ptr<ViewTemplate>>& cache() {
  static std::map<std::string, std::shared_ptr<ViewTemplate>> templates;
  return templates;
}

std::optional<ui::UIColor> colorOf(const Json::Value& v) {
  if (!v.isString()) return std::nullopt;
  std::string text = v.asString();
  if (text == "clear") return ui::UIColor::clearColor();
  // Seven characters are '#' and six digits; nine add two digits for alpha.
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  try {
    uint32_t value = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
    // Alpha is the last byte and the colour the three above it: "#FF000080" gives the colour
    // FF0000 with alpha 128/255, about 0.5.
    if (text.size() == 9) return ui::UIColor::colorWithRGBHex(value >> 8, (value & 0xFF) / 255.0);
    return ui::UIColor::colorWithRGBHex(value);
  } catch (...) {
    // stoul throws when no hex digit follows the '#', as in "#zzzzzz"; the caller then sees no
    // colour and leaves the view's own in place.
    return std::nullopt;
  }
}

ui::CGRect frameOf(const Json::Value& v) {
  // A list of the wrong length, or with an entry that is not a number, gives the empty rectangle,
  // not a partly filled one.
  if (!v.isArray() || v.size() != 4) return {};
  for (const auto& n : v)
    if (!n.isNumeric()) return {};
  return ui::CGRectMake(v[0].asDouble(), v[1].asDouble(), v[2].asDouble(), v[3].asDouble());
}

unsigned autoresizingOf(const Json::Value& v) {
  static const std::map<std::string, unsigned> names = {
      {"flexibleLeftMargin", ui::UIViewAutoresizingFlexibleLeftMargin},
      {"flexibleWidth", ui::UIViewAutoresizingFlexibleWidth},
      {"flexibleRightMargin", ui::UIViewAutoresizingFlexibleRightMargin},
      {"flexibleTopMargin", ui::UIViewAutoresizingFlexibleTopMargin},
      {"flexibleHeight", ui::UIViewAutoresizingFlexibleHeight},
      {"flexibleBottomMargin", ui::UIViewAutoresizingFlexibleBottomMargin}};
  // Flags are combined with OR, so order and repeats do not matter, and unknown names add nothing.
  // Without a list the mask is 0.
  unsigned mask = 0;
  if (!v.isArray()) return mask;
  for (const auto& n : v)
    if (n.isString())
      if (auto it = names.find(n.asString()); it != names.end()) mask |= it->second;
  return mask;
}

ui::NSTextAlignment alignmentOf(const std::string& text) {
  if (text == "center") return ui::NSTextAlignment::center;
  if (text == "right") return ui::NSTextAlignment::right;
  // Unknown words fall back to left, so a misspelt alignment raises no error.
  return ui::NSTextAlignment::left;
}

ui::UIViewContentMode contentModeOf(const std::string& text) {
  if (text == "aspectFit") return ui::UIViewContentMode::scaleAspectFit;
  if (text == "aspectFill") return ui::UIViewContentMode::scaleAspectFill;
  if (text == "center") return ui::UIViewContentMode::center;
  // As with alignment, an unknown word takes the fallback, here scaleToFill.
  return ui::UIViewContentMode::scaleToFill;
}

// Handles the attributes that depend on the kind of view. The first cast that succeeds decides, so
// a subclass of a label registered by the app is treated as a label; a view of none of these kinds
// is left as it is.
void applyText(ui::UIView& view, const Json::Value& a) {
  // Size and weight fall back separately to the current font: with a regular 17 point font,
  // "bold": true alone gives bold 17, and "font": 15 alone gives regular 15.
  auto fontOf = [&](const ui::UIFont& current) {
    double size = a.isMember("font") && a["font"].isNumeric() ? a["font"].asDouble() : current.pointSize();
    bool bold = a.isMember("bold") ? a["bold"].asBool() : current.isBold();
    return bold ? ui::UIFont::boldSystemFontOfSize(size) : ui::UIFont::systemFontOfSize(size);
  };
  if (auto* label = dynamic_cast<ui::UILabel*>(&view)) {
    label->setFont(fontOf(label->font()));
    if (auto c = colorOf(a["color"])) label->setTextColor(*c);
    if (a["text"].isString()) label->setText(a["text"].asString());
    if (a["alignment"].isString()) label->setTextAlignment(alignmentOf(a["alignment"].asString()));
    if (a["lines"].isIntegral()) label->setNumberOfLines(a["lines"].asInt());
  } else if (auto* button = dynamic_cast<ui::UIButton*>(&view)) {
    button->titleLabel()->setFont(fontOf(button->titleLabel()->font()));
    if (auto c = colorOf(a["color"])) button->setTitleColor_forState(*c, ui::UIControlStateNormal);
    if (a["title"].isString()) button->setTitle_forState(a["title"].asString(), ui::UIControlStateNormal);
    if (a["image"].isString())
      button->setImage_forState(ui::UIImage::imageNamed(a["image"].asString()), ui::UIControlStateNormal);
  } else if (auto* field = dynamic_cast<ui::UITextField*>(&view)) {
    field->setFont(fontOf(field->font()));
    if (auto c = colorOf(a["color"])) field->setTextColor(*c);
    if (a["text"].isString()) field->setText(a["text"].asString());
    if (a["placeholder"].isString()) field->setPlaceholder(a["placeholder"].asString());
  } else if (auto* image = dynamic_cast<ui::UIImageView*>(&view)) {
    if (a["image"].isString()) image->setImage(ui::UIImage::imageNamed(a["image"].asString()));
  }
}

// The attributes are read through a const reference, so a missing key reads as null and fails its
// type check. Frame and autoresizing are set regardless: without them the view gets an empty frame
// and a mask of 0. The others keep the view's own value when absent or of the wrong type.
void applyCommon(ui::UIView& view, const Json::Value& a) {
  view.setFrame(frameOf(a["frame"]));
  view.setAutoresizingMask(autoresizingOf(a["autoresizing"]));
  if (a["tag"].isIntegral()) view.setTag(a["tag"].asInt64());
  if (a["hidden"].isBool()) view.setHidden(a["hidden"].asBool());
  if (a["alpha"].isNumeric()) view.setAlpha(a["alpha"].asDouble());
  if (auto c = colorOf(a["background"])) view.setBackgroundColor(*c);
  if (a["cornerRadius"].isNumeric()) view.layer().cornerRadius = a["cornerRadius"].asDouble();
  if (a["borderWidth"].isNumeric()) view.layer().borderWidth = a["borderWidth"].asDouble();
  if (auto c = colorOf(a["borderColor"])) view.layer().borderColor = *c;
  if (a["clips"].isBool()) view.setClipsToBounds(a["clips"].asBool());
  if (a["interaction"].isBool()) view.setUserInteractionEnabled(a["interaction"].asBool());
  if (a["contentMode"].isString()) view.setContentMode(contentModeOf(a["contentMode"].asString()));
  // A label that the view's class has already set for itself is kept; the template name only fills
  // an empty one.
  if (a["name"].isString() && view.accessibilityLabel().empty()) view.setAccessibilityLabel(a["name"].asString());
}
}  // namespace

std::shared_ptr<ViewTemplate> ViewTemplate::fromJSON(const std::string& text) {
  auto document = JsonText::parse(text);
  // The isObject() test has to come first, because JsonCpp does not allow looking up a key in an
  // array or a string.
  if (!document || !document->isObject() || !(*document)["views"].isArray()) return nullptr;
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<ViewTemplate>(new ViewTemplate(std::move(*document)));
}

void ViewTemplate::registerTemplate(const std::string& name, std::shared_ptr<ViewTemplate> tmpl) {
  cache()[name] = std::move(tmpl);
}

void ViewTemplate::registerBuiltIn(const std::string& name, const char* json) {
  if (cache().count(name) == 0) registerTemplate(name, fromJSON(json));
}

std::shared_ptr<ViewTemplate> ViewTemplate::named(const std::string& folder, const std::string& name) {
  if (auto it = cache().find(name); it != cache().end()) return it->second;
  // The name comes from a class, never from outside; still, keep the lookup inside the resources.
  if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
  namespace fs = std::filesystem;
  fs::path resources = AppFolders::resources();
  // The folder is tried before the resources root. With an empty folder, the default of BoardCell,
  // both paths lead to the same file.
  for (const fs::path& candidate : {resources / folder / (name + ".json"), resources / (name + ".json")}) {
    std::ifstream in(candidate);
    if (!in) continue;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto tmpl = fromJSON(text);
    if (tmpl) cache()[name] = tmpl;
    // The first file that opens decides. If its text is malformed the answer is null without
    // trying the second path, and nothing is cached, so the next call reads the file again.
    return tmpl;
  }
  return nullptr;
}

Json::Value ViewTemplate::attributesOf(const Json::Value& entry) const {
  Json::Value merged(Json::objectValue);
  if (entry["style"].isString()) {
    // The document is const here, so a missing "styles" object or an unknown style reads as null
    // and is skipped below.
    const Json::Value& style = document_["styles"][entry["style"].asString()];
    if (style.isObject())
      for (const auto& key : style.getMemberNames()) merged[key] = style[key];
  }
  // Copied after the style so that the entry overwrites it: a style of font 15 and bold true under
  // an entry of font 18 gives font 18 and bold true.
  for (const auto& key : entry.getMemberNames()) merged[key] = entry[key];
  return merged;
}

void ViewTemplate::build(const Json::Value& entry, ui::UIView& parent, ui::UIView& host, NamedViews& named) const {
  if (!entry.isObject()) return;
  Json::Value a = attributesOf(entry);
  auto view = ViewClassRegistry::shared().create(a["class"].isString() ? a["class"].asString() : "UIView");
  // The subviews of an unknown class are skipped with it, since the recursion comes further down.
  if (!view) return;
  applyCommon(*view, a);
  applyText(*view, a);
  if (a["signal"].isString()) {
    if (auto* control = dynamic_cast<ui::UIControl*>(view.get())) {
      std::string signal = a["signal"].asString();
      // Weak because the host holds the control through its subviews, and a strong pointer in the
      // control's action would close a cycle. The host must already be owned by a shared_ptr, or
      // this stays empty and the tap sends nothing; BoardCell::cell() meets that by loading the
      // template after make_shared.
      std::weak_ptr<ui::UIResponder> weakHost = host.weak_from_this();
      control->addTarget_action_forControlEvents(
          [signal, weakHost](ui::UIControl& sender) {
            if (auto owner = weakHost.lock()) sender.sendUISignalOnBehalfOf(*owner, signal);
          },
          ui::UIControlEventTouchUpInside);
    }
  }
  parent.addSubview(view);
  // When a name occurs twice both views stay in the tree, but the map keeps the one built later. A
  // child is built after its parent, so it wins over a parent of the same name.
  if (a["name"].isString()) named[a["name"].asString()] = view;
  // The view has its design frame by now, so the children are placed against the size they were
  // drawn for. A missing "subviews" is null and loops zero times.
  for (const auto& child : a["subviews"]) build(child, *view, host, named);
}

ViewTemplate::NamedViews ViewTemplate::buildInto(ui::UIView& host) const {
  NamedViews named;
  ui::CGRect present = host.frame();
  ui::CGRect design = present;
  const Json::Value& size = document_["size"];
  if (size.isArray() && size.size() == 2 && size[0].isNumeric() && size[1].isNumeric())
    design.size = {size[0].asDouble(), size[1].asDouble()};
  // The host takes the design size while the views are added, so their frames and margins are set
  // against it. Its origin does not change.
  host.setFrame(design);
  for (const auto& entry : document_["views"]) build(entry, host, host, named);
  // Going back to the present size is what sets the autoresizing off. With a design width of 320
  // and a host 375 wide, a view 300 wide with only flexibleWidth grows by 55 to 355. Without a
  // design size both frames are equal and nothing is refitted.
  host.setFrame(present);
  return named;
}

}  // namespace oskit::board
