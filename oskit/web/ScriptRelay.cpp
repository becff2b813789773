/*
 * Builds the JavaScript that carries messages from a page to the app's handlers across two script
 * worlds. A page calls postMessage on an object made by pageScript, which raises a document event
 * with the message as JSON text; relayScript, listening in the handlers' world, checks it and
 * calls the real handler there. Both scripts need the same handler names and share one event name.
 * The refused port script stands apart and posts straight to its own handler.
 */
#include "oskit/web/ScriptRelay.h"

#include "oskit/foundation/JsonText.h"

namespace oskit::web {

namespace {

// The document event the page's world raises and the handlers' world listens for.
constexpr const char* kMessageEvent = "oskit-script-message";

// Writes the names as a JSON array, which also serves as a JavaScript literal, so quotes inside a
// name arrive escaped. Starting from arrayValue makes an empty list come out as [] and not null.
std::string namesLiteral(const std::vector<std::string>& handlerNames)
{
    Json::Value names(Json::arrayValue);
    for (const auto& name : handlerNames) names.append(name);
    return JsonText::write(names);
}

}  // namespace

const char* ScriptRelay::worldName()
{
    return "oskit-script-bridge";
}

// A call postMessage(5) on the handler "login" raises an event whose detail is the text
// {"name":"login","body":5}. What JSON cannot hold, such as a function, is lost on the way, and a
// cyclic body throws in the caller. The frozen objects and the read-only webkit property keep
// later scripts from replacing the handlers.
std::string ScriptRelay::pageScript(const std::vector<std::string>& handlerNames)
{
    // What it needs is taken before the page's scripts run, so that a page cannot swap it out.
    return std::string("(function () {\n"
                       "  var names = ") +
           namesLiteral(handlerNames) +
           ";\n"
           "  var dispatch = EventTarget.prototype.dispatchEvent;\n"
           "  var stringify = JSON.stringify;\n"
           "  var Custom = CustomEvent;\n"
           "  var target = document;\n"
           "  var handlers = {};\n"
           "  names.forEach(function (name) {\n"
           "    handlers[name] = Object.freeze({ postMessage: function (body) {\n"
           "      var detail = stringify({ name: name, body: body });\n"
           "      dispatch.call(target, new Custom('" +
           kMessageEvent +
           "', { detail: detail }));\n"
           "    } });\n"
           "  });\n"
           "  Object.defineProperty(window, 'webkit', { value: Object.freeze({ messageHandlers: Object.freeze(handlers) }) "
           "});\n"
           "})();\n";
}

// Page scripts can raise this event themselves, so a detail that is not a string, does not parse
// or names an unlisted handler is dropped. The window.webkit used here is that of the handlers'
// world, not the object pageScript defines.
std::string ScriptRelay::relayScript(const std::vector<std::string>& handlerNames)
{
    return std::string("(function () {\n"
                       "  var names = ") +
           namesLiteral(handlerNames) +
           ";\n"
           "  document.addEventListener('" +
           kMessageEvent +
           "', function (event) {\n"
           "    if (typeof event.detail !== 'string') return;\n"
           "    var message;\n"
           "    try { message = JSON.parse(event.detail); } catch (e) { return; }\n"
           "    if (!message || names.indexOf(message.name) < 0) return;\n"
           "    window.webkit.messageHandlers[message.name].postMessage(message.body);\n"
           "  }, true);\n"
           "})();\n";
}

// The name is pasted between single quotes in the script below without escaping, so it must not
// contain a quote or a backslash.
const char* ScriptRelay::refusedPortLinkHandler()
{
    return "oskit.refusedPortLink";
}

// Listens on window in the bubbling phase, so the page's own click handlers usually run first and
// defaultPrevented tells whether they took the click. Only a plain click with the main button on a
// link for the same or the top frame counts, and closest also finds the link around a clicked
// image. A URL's port is empty when it is the scheme's default, so such links go to the engine, as
// does port 8080, which is not listed; port 25 is stopped and posted.
std::string ScriptRelay::refusedPortLinkScript()
{
    // The ports browsers refuse for http and https. One the engine would load after all is loaded
    // by the view instead, which changes nothing that matters.
    return std::string("(function () {\n"
                       "  var refused = [1, 7, 9, 11, 13, 15, 17, 19, 20, 21, 22, 23, 25, 37, 42, 43, 53, 69, 77, 79, 87,\n"
                       "    95, 101, 102, 103, 104, 109, 110, 111, 113, 115, 117, 119, 123, 135, 137, 139, 143, 161, 179,\n"
                       "    389, 427, 465, 512, 513, 514, 515, 526, 530, 531, 532, 540, 548, 554, 556, 563, 587, 601, 636,\n"
                       "    989, 990, 993, 995, 1719, 1720, 1723, 2049, 3659, 4045, 5060, 5061, 6000, 6566, 6665, 6666,\n"
                       "    6667, 6668, 6669, 6697, 10080];\n"
                       "  window.addEventListener('click', function (event) {\n"
                       "    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.ctrlKey ||\n"
                       "        event.shiftKey || event.altKey) return;\n"
                       "    var link = event.target && event.target.closest ? event.target.closest('a[href]') : null;\n"
                       "    if (!link || (link.target && link.target !== '_self' && link.target !== '_top')) return;\n"
                       "    var address;\n"
                       "    try { address = new URL(link.href, document.baseURI); } catch (e) { return; }\n"
                       "    if (address.protocol !== 'http:' && address.protocol !== 'https:') return;\n"
                       "    if (address.port === '' || refused.indexOf(Number(address.port)) < 0) return;\n"
                       "    event.preventDefault();\n"
                       "    window.webkit.messageHandlers['") +
           refusedPortLinkHandler() +
           "'].postMessage(address.href);\n"
           "  }, false);\n"
           "})();\n";
}

}  // namespace oskit::web
