#pragma once
// The scripts that carry a page's messages to the app. The app's handlers live in a script world of
// their own, out of reach of every frame's scripts; the top frame alone gets, in its page's world,
// the handlers the page calls, which pass each message on to that world through the document.
// Framed pages, from whatever site, have nothing to call.

#include <string>
#include <vector>

namespace oskit::web {

class ScriptRelay {
public:
    // The script world the app's handlers are registered in.
    static const char* worldName();
    // Runs in the page's own world: window.webkit.messageHandlers[name].postMessage for each name.
    static std::string pageScript(const std::vector<std::string>& handlerNames);
    // Runs in the handlers' world: passes the page's messages for those names on to the app.
    static std::string relayScript(const std::vector<std::string>& handlerNames);

    // The engine drops a link to a port it refuses (mail's 25, say) without a word: no load starts
    // and none fails. Run in the handlers' world, this script takes such a click of the top frame,
    // one the page left to the engine, and posts the link's address to the handler of this name,
    // so that the view loads it itself and the engine's refusal is reported as a failed load.
    static const char* refusedPortLinkHandler();
    static std::string refusedPortLinkScript();
};

}  // namespace oskit::web
