/*
 * Turns two JSON layouts into live views inside a host view and picks out the ones the editors
 * need by name. A template already known under the board's name takes precedence, and the JSON
 * text here is parsed only when there is none.
 */
#include "ZULPro/view/me/EditorTemplates.h"

#include <string>

#include "oskit/board/ViewClassRegistry.h"
#include "oskit/board/ViewTemplate.h"

using oskit::board::ViewTemplate;

namespace {

const char* const fieldTemplate = R"({
  "size": [375, 603],
  "views": [
    {"name": "textField", "class": "UITextField", "frame": [0, 15, 375, 44], "background": "#FFFFFF", "font": 16,
     "autoresizing": ["flexibleWidth"]}
  ]})";

const char* const noteTemplate = R"({
  "size": [375, 603],
  "views": [
    {"name": "desc", "class": "UITextView", "frame": [0, 15, 375, 120], "background": "#FFFFFF", "font": 16,
     "autoresizing": ["flexibleWidth"]},
    {"name": "tip", "class": "UILabel", "frame": [15, 140, 345, 18], "font": 13, "color": "#8E8E93",
     "alignment": "right", "autoresizing": ["flexibleWidth"]}
  ]})";

// Registers the parsed fallback under the name, so that later builds can find it by lookup instead
// of parsing the text again. Each call still builds its own views into the host.
ViewTemplate::NamedViews build(const std::string& name, const char* text, oskit::ui::UIView& host)
{
    auto tmpl = ViewTemplate::named({}, name);
    if (!tmpl) {
        tmpl = ViewTemplate::fromJSON(text);
        ViewTemplate::registerTemplate(name, tmpl);
    }
    return tmpl->buildInto(host);
}

// Gives null both for a name that is not in the layout and for a view of another class than the
// one asked for.
template <class View>
std::shared_ptr<View> named(const ViewTemplate::NamedViews& views, const std::string& name)
{
    const auto found = views.find(name);
    return found == views.end() ? nullptr : std::dynamic_pointer_cast<View>(found->second);
}

}  // namespace

std::shared_ptr<oskit::ui::UITextField> EditorTemplates::buildFieldEditor(oskit::ui::UIView& host)
{
    const auto views = build("UserInfoSettingBoard_iPhone", fieldTemplate, host);
    auto field = named<oskit::ui::UITextField>(views, "textField");
    // The text starts a little in from the edge, as in the table rows around.
    field->setLeftView(std::make_shared<oskit::ui::UIView>(oskit::ui::CGRectMake(0, 0, 15, 44)));
    return field;
}

EditorTemplates::NoteViews EditorTemplates::buildNoteEditor(oskit::ui::UIView& host)
{
    // The note layout names the class UITextView, so the class is registered before the build. The
    // static initialiser runs once per process, however many note editors are opened.
    static const bool textViewsKnown = [] {
        oskit::board::ViewClassRegistry::shared().registerClass<oskit::ui::UITextView>();
        return true;
    }();
    (void)textViewsKnown;
    const auto views = build("NoteSettingBoard_iPhone", noteTemplate, host);
    return {named<oskit::ui::UITextView>(views, "desc"), named<oskit::ui::UILabel>(views, "tip")};
}
