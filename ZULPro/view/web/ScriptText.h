#pragma once
// Texts written into scripts run in a page.

#include <string>

class ScriptText {
public:
    // The text as a script string literal: quoted and escaped, so that whatever it holds stays
    // one text (quotes, line breaks, "</script>" included).
    static std::string literal(const std::string& text);
    // True for a plain global function name, dotted parts allowed ("app.done").
    static bool isFunctionName(const std::string& name);
};
