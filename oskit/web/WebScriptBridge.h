#pragma once
// The script bridge of a web view: named handlers the page calls through the view's script
// message handlers, and the view's navigation events passed on to a delegate, until the owner
// detaches it. Answers go back into the page as scripts.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oskit/web/WKNavigationDelegate.h"
#include "oskit/web/WKScriptMessage.h"

namespace oskit::web {

class WKWebView;

class WebScriptBridge : public WKNavigationDelegate, public std::enable_shared_from_this<WebScriptBridge> {
public:
    using Handler = std::function<void(const WKScriptMessage&)>;

    static std::shared_ptr<WebScriptBridge> bridgeForWebView(const std::shared_ptr<WKWebView>& webView);
    // Logs every message and every script sent into the page, by name and size.
    static void enableLogging(bool on);

    void setWebViewDelegate(std::weak_ptr<WKNavigationDelegate> delegate) { delegate_ = std::move(delegate); }
    void registerHandler(const std::string& name, Handler handler);
    // Runs the script in the page while it is of the address's site; see
    // WKWebView::evaluateJavaScriptInSiteOf.
    void evaluate(const std::string& script, const std::string& siteAddress);
    // Stops passing messages and events on; the page's handlers go away.
    void detach();

    void webView_didReceiveAuthenticationChallenge(WKWebView& view, const WKAuthenticationChallenge& challenge,
                                                   std::function<void(WKAuthChallengeDisposition)> completion) override;
    void webView_didStartProvisionalNavigation(WKWebView& view) override;
    void webView_didFinishNavigation(WKWebView& view) override;
    void webView_didFailProvisionalNavigation_withError(WKWebView& view, const WKNavigationError& error) override;
    void webViewWebContentProcessDidTerminate(WKWebView& view) override;

private:
    std::weak_ptr<WKWebView> webView_;
    std::weak_ptr<WKNavigationDelegate> delegate_;
    std::vector<std::string> handlerNames_;
};

}  // namespace oskit::web
