#pragma once
// A message a page sent to one of the web view's script message handlers.

#include <string>

namespace oskit::web {

struct WKScriptMessage {
    std::string name;
    std::string body;         // a text as it was sent; anything else as its JSON text
    bool bodyIsText = false;
    std::string pageURL;      // the address of the top document that sent it
};

}  // namespace oskit::web
