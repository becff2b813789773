#include "oskit/ui/PangoTextLayout.h"

#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <pango/pangocairo.h>

#include <cmath>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace oskit::ui {

namespace {
PangoAlignment pangoAlignment(NSTextAlignment a) {
  switch (a) {
    case NSTextAlignment::center: return PANGO_ALIGN_CENTER;
    case NSTextAlignment::right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
  }
}

int toPango(double points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }

guint16 to16(double unit) { return static_cast<guint16>(std::lround(unit * 65535)); }

void addRunAttributes(PangoAttrList* list, const NSAttributedString& text,
                      std::map<size_t, std::shared_ptr<UIImage>>& attachments) {
  for (const auto& run : text.runs()) {
    guint start = static_cast<guint>(text.byteOffsetOfUTF16Index(run.range.location));
    guint end = static_cast<guint>(text.byteOffsetOfUTF16Index(run.range.location + run.range.length));
    auto insert = [&](PangoAttribute* attr) {
      attr->start_index = start;
      attr->end_index = end;
      pango_attr_list_insert(list, attr);
    };
    if (run.attributes.font) {
      PangoFontDescription* desc = pango_font_description_from_string(run.attributes.font->pangoDescription().c_str());
      insert(pango_attr_font_desc_new(desc));
      pango_font_description_free(desc);
    }
    if (const auto& c = run.attributes.foregroundColor) {
      insert(pango_attr_foreground_new(to16(c->red()), to16(c->green()), to16(c->blue())));
      insert(pango_attr_foreground_alpha_new(std::max<guint16>(1, to16(c->alpha()))));
    }
    if (const auto& c = run.attributes.backgroundColor)
      insert(pango_attr_background_new(to16(c->red()), to16(c->green()), to16(c->blue())));
    if (run.attributes.underline) insert(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (run.attributes.attachment && end > start) {
      // The picture takes the place of its character: most of it above the baseline.
      CGSize size = run.attributes.attachmentSize;
      PangoRectangle box{0, -toPango(size.height * 0.8), toPango(size.width), toPango(size.height)};
      insert(pango_attr_shape_new(&box, &box));
      attachments[start] = run.attributes.attachment;
    }
  }
}

// Fontconfig keeps part of its configuration for the life of the process without a pointer to
// it. Loading it with leak detection paused spares the leak check of every program that lays out
// text the symbolizer it would start to match the suppression below; what fontconfig keeps
// later, when it reloads its configuration, the suppression still covers.
bool loadFontConfiguration() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler kept;
#endif
  return FcInit() == FcTrue;
}
}  // namespace

PangoContext* PangoTextLayout::sharedContext() {
  static const bool fontsConfigured [[maybe_unused]] = loadFontConfiguration();
  struct Holder {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    Holder() {
      cairo_font_options_t* options = cairo_font_options_create();
      // Unhinted metrics keep measured sizes independent of the drawing scale.
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      pango_cairo_context_set_font_options(context, options);
      cairo_font_options_destroy(options);
    }
    ~Holder() {
      g_object_unref(context);
      g_object_unref(map);
    }
  };
  thread_local Holder holder;
  return holder.context;
}

PangoTextLayout::PangoTextLayout(const NSAttributedString& text, const TextStyle& style, CGFloat maxWidth,
                                 CGFloat maxHeight)
    : layout_(pango_layout_new(sharedContext()), g_object_unref), boxWidth_(maxWidth) {
  PangoLayout* layout = layout_.get();
  pango_layout_set_text(layout, text.string().c_str(), static_cast<int>(text.string().size()));
  PangoFontDescription* desc = pango_font_description_from_string(style.font.pangoDescription().c_str());
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);

  PangoAttrList* attrs = pango_attr_list_new();
  addRunAttributes(attrs, text, attachments_);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);

  pango_layout_set_alignment(layout, pangoAlignment(style.alignment));
  pango_layout_set_justify(layout, style.alignment == NSTextAlignment::justified);
  pango_layout_set_spacing(layout, toPango(style.lineSpacing));

  bool singleLine = style.numberOfLines == 1;
  bool wraps = maxWidth > 0 && !singleLine;
  if (maxWidth > 0) pango_layout_set_width(layout, toPango(maxWidth));
  if (wraps) {
    pango_layout_set_wrap(layout, style.lineBreakMode == NSLineBreakMode::byCharWrapping ? PANGO_WRAP_CHAR
                                                                                          : PANGO_WRAP_WORD_CHAR);
  }
  // A line limit, or a height limit, cuts the text with an ellipsis where the mode truncates.
  int lineLimit = style.numberOfLines;
  if (lineLimit == 0 && maxHeight > 0 && wraps) {
    pango_layout_set_height(layout, toPango(maxHeight));
  } else if (lineLimit > 0) {
    pango_layout_set_height(layout, -lineLimit);
    // Lines that the height has no room for are left out, as where no line limit is set.
    if (maxHeight > 0 && wraps && size().height > maxHeight) pango_layout_set_height(layout, toPango(maxHeight));
  }
  if (maxWidth > 0) {
    switch (style.lineBreakMode) {
      case NSLineBreakMode::byTruncatingHead: pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_START); break;
      case NSLineBreakMode::byTruncatingMiddle: pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE); break;
      case NSLineBreakMode::byTruncatingTail: pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END); break;
      default:
        if (lineLimit > 0 || maxHeight > 0) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        break;
    }
  }
  if (singleLine) pango_layout_set_single_paragraph_mode(layout, TRUE);
}

CGSize PangoTextLayout::size() const {
  PangoRectangle logical;
  pango_layout_get_extents(layout_.get(), nullptr, &logical);
  if (pango_layout_get_character_count(layout_.get()) == 0) return {0, 0};
  return {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
}

int PangoTextLayout::lineCount() const { return pango_layout_get_line_count(layout_.get()); }

bool PangoTextLayout::isEllipsized() const { return pango_layout_is_ellipsized(layout_.get()); }

CGRect PangoTextLayout::inkRect() const {
  PangoRectangle ink;
  pango_layout_get_extents(layout_.get(), &ink, nullptr);
  return {{ink.x / double(PANGO_SCALE), ink.y / double(PANGO_SCALE)},
          {ink.width / double(PANGO_SCALE), ink.height / double(PANGO_SCALE)}};
}

std::vector<PangoTextLayout::PlacedAttachment> PangoTextLayout::placedAttachments() const {
  std::vector<PlacedAttachment> placed;
  if (attachments_.empty()) return placed;
  PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
  do {
    auto it = attachments_.find(static_cast<size_t>(pango_layout_iter_get_index(iter)));
    if (it == attachments_.end()) continue;
    PangoRectangle logical;
    pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
    placed.push_back({it->second, {{logical.x / double(PANGO_SCALE), logical.y / double(PANGO_SCALE)},
                                   {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)}}});
  } while (pango_layout_iter_next_cluster(iter));
  pango_layout_iter_free(iter);
  return placed;
}

std::optional<size_t> PangoTextLayout::byteIndexAtPoint(CGPoint point) const {
  int index = 0, trailing = 0;
  if (!pango_layout_xy_to_index(layout_.get(), toPango(point.x), toPango(point.y), &index, &trailing))
    return std::nullopt;
  return static_cast<size_t>(index);
}

void PangoTextLayout::drawInContext(cairo_t* cr, CGPoint origin) const {
  PangoLayout* layout = layout_.get();
  cairo_save(cr);
  // The shared context stays untransformed; cairo's matrix scales the glyphs, so measuring and
  // drawing at any scale give one layout.
  cairo_move_to(cr, origin.x, origin.y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

}  // namespace oskit::ui

#if defined(__SANITIZE_ADDRESS__)
// The one list of the process. Libraries we do not build that keep their caches until exit:
// fontconfig, the web engine with its toolkit (oskit/web), and Mesa's software renderer, which the
// web engine and the video views (oskit/gles) draw with.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libX11.so\n"
         "leak:swrast_dri.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n";
}
#endif
