/*
 * Gives each notice from the bar a default that does nothing, so a panel overrides just those it
 * needs.
 */
#pragma once
// What the chat input's bar tells its panel; every operation is optional.

#include <string>

#include "oskit/ui/NSAttributedString.h"

// The bar's header includes this one, so the bar can only be declared here.
class ChatToolBar;
class ElasticTextViewInternal;

class ChatToolBarDelegate {
public:
    virtual ~ChatToolBarDelegate() = default;
    // Positive when the bar is to grow, negative when it is to shrink.
    virtual void chatToolBar_willChangeDeltaHeight(ChatToolBar&, double delta) {}
    virtual void chatToolBarDidBeginEditing(ChatToolBar&) {}
    virtual void chatToolBarDidEndEditing(ChatToolBar&) {}
    // False refuses the edit; the default lets it through.
    virtual bool chatToolBarEditing_shouldChangeTextInRange_replacementText(ChatToolBar&, oskit::ui::NSRange,
                                                                            const std::string&)
    {
        return true;
    }
    virtual void chatToolBarEditing_elasticTextViewDidChangeSelection(ChatToolBar&, ElasticTextViewInternal&) {}
    virtual void chatToolBar_didSendText(ChatToolBar&, const std::string& text) {}
    virtual void KeyboardChangeWithHeight_Duration_forHiden(double height, double duration, bool hiding) {}
};
