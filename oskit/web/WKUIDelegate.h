#pragma once
// The page's script dialogs (alert, confirm, prompt), answered by the app on the main thread. The
// page waits until the completion is called; a web view without a delegate answers at once (no,
// no text).

#include <functional>
#include <optional>
#include <string>

namespace oskit::web {

class WKWebView;

class WKUIDelegate {
public:
    virtual ~WKUIDelegate() = default;
    virtual void webView_runJavaScriptAlertPanelWithMessage(WKWebView&, const std::string& message,
                                                           std::function<void()> completion)
    {
        completion();
    }
    virtual void webView_runJavaScriptConfirmPanelWithMessage(WKWebView&, const std::string& message,
                                                             std::function<void(bool)> completion)
    {
        completion(false);
    }
    virtual void webView_runJavaScriptTextInputPanelWithPrompt(
        WKWebView&, const std::string& prompt, const std::string& defaultText,
        std::function<void(std::optional<std::string>)> completion)
    {
        completion(std::nullopt);
    }
};

}  // namespace oskit::web
