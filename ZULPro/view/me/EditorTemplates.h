#pragma once
// The built-in layout templates of the editors: a single-line field, and a text view with its
// counter. Each builds into the board's view and answers the views the board works with.
#include <memory>

#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UITextView.h"

class EditorTemplates {
public:
    static std::shared_ptr<oskit::ui::UITextField> buildFieldEditor(oskit::ui::UIView& host);

    struct NoteViews {
        std::shared_ptr<oskit::ui::UITextView> desc;
        std::shared_ptr<oskit::ui::UILabel> tip;
    };
    static NoteViews buildNoteEditor(oskit::ui::UIView& host);
};
