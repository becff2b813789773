#include "oskit/web/ScriptRelay.h"

#include "oskit/foundation/JsonText.h"

namespace oskit::web {

namespace {

// The document event the page's world raises and the handlers' world listens for.
constexpr const char* kMessageEvent = "oskit-script-message";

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

}  // namespace oskit::web
