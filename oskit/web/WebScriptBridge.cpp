/*
 * Ties one web view to its owner: it becomes the view's navigation delegate and puts named message
 * handlers on the view. A page's messages pass through those handlers to the owner's functions,
 * navigation events go on to a second delegate, and scripts go back bound to a site. Bridge and
 * view are held weakly here, so whoever made the bridge must keep it, and scripts or handlers
 * given after the view is gone are dropped.
 */
#include "oskit/web/WebScriptBridge.h"

#include <atomic>

#include "oskit/foundation/Logger.h"
#include "oskit/web/WKWebView.h"

namespace oskit::web {

namespace {

// One switch for every bridge, atomic so that it can be flipped while another thread reads it.
std::atomic<bool> bridgeLogging{false};

}  // namespace

std::shared_ptr<WebScriptBridge> WebScriptBridge::bridgeForWebView(const std::shared_ptr<WKWebView>& webView)
{
    auto bridge = std::make_shared<WebScriptBridge>();
    bridge->webView_ = webView;
    webView->setNavigationDelegate(bridge);
    return bridge;
}

void WebScriptBridge::enableLogging(bool on)
{
    bridgeLogging = on;
}

void WebScriptBridge::registerHandler(const std::string& name, Handler handler)
{
    auto view = webView_.lock();
    if (!view) return;
    handlerNames_.push_back(name);
    // The weak pointer keeps the view's handler from holding the bridge alive; once the bridge is
    // gone, a message ends here.
    view->addScriptMessageHandler(name, [weak = weak_from_this(), name, handler = std::move(handler)](
                                            const WKScriptMessage& message) {
        if (weak.expired()) return;
        // Names and sizes only: messages and answers can carry the user's credentials.
        if (bridgeLogging) OSKIT_LOG_DEBUG("bridge <- %s (%zu bytes)", name.c_str(), message.body.size());
        handler(message);
    });
}

void WebScriptBridge::evaluate(const std::string& script, const std::string& siteAddress)
{
    auto view = webView_.lock();
    if (!view) return;
    if (bridgeLogging) OSKIT_LOG_DEBUG("bridge -> script (%zu bytes)", script.size());
    view->evaluateJavaScriptInSiteOf(siteAddress, script);
}

void WebScriptBridge::detach()
{
    auto view = webView_.lock();
    // Comes before the look at the view, so events stop being passed on even when the view has
    // gone already.
    delegate_.reset();
    if (!view) return;
    for (const auto& name : handlerNames_) view->removeScriptMessageHandler(name);
    handlerNames_.clear();
    view->setNavigationDelegate({});
    // From here on registerHandler and evaluate find no view and return.
    webView_.reset();
}

void WebScriptBridge::webView_didReceiveAuthenticationChallenge(WKWebView& view, const WKAuthenticationChallenge& challenge,
                                                                std::function<void(WKAuthChallengeDisposition)> completion)
{
    if (auto delegate = delegate_.lock()) {
        delegate->webView_didReceiveAuthenticationChallenge(view, challenge, std::move(completion));
    } else {
        // The challenge still needs an answer, so without a delegate the base class gets the
        // completion.
        WKNavigationDelegate::webView_didReceiveAuthenticationChallenge(view, challenge, std::move(completion));
    }
}

void WebScriptBridge::webView_didStartProvisionalNavigation(WKWebView& view)
{
    if (auto delegate = delegate_.lock()) delegate->webView_didStartProvisionalNavigation(view);
}

void WebScriptBridge::webView_didFinishNavigation(WKWebView& view)
{
    if (auto delegate = delegate_.lock()) delegate->webView_didFinishNavigation(view);
}

void WebScriptBridge::webView_didFailProvisionalNavigation_withError(WKWebView& view, const WKNavigationError& error)
{
    if (auto delegate = delegate_.lock()) delegate->webView_didFailProvisionalNavigation_withError(view, error);
}

void WebScriptBridge::webViewWebContentProcessDidTerminate(WKWebView& view)
{
    if (auto delegate = delegate_.lock()) delegate->webViewWebContentProcessDidTerminate(view);
}

}  // namespace oskit::web
