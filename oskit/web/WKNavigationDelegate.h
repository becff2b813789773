#pragma once
// What a web view tells about the loads of its main frame, and asks of its navigations, on the
// main thread.

#include <string>

namespace oskit::web {

class WKWebView;

// Failure codes of a load: the URL loading system's own numbers.
enum WKNavigationErrorCode : int {
    WKNavigationErrorCancelled = -999,
    WKNavigationErrorTimedOut = -1001,
    WKNavigationErrorCannotConnect = -1004,
    WKNavigationErrorServerCertificateUntrusted = -1202,
    WKNavigationErrorUnknown = -1,
};

// What the view does with a navigation the page or the app asks for.
enum class WKNavigationActionPolicy { cancel, allow };

// One navigation of the main frame or of a frame in it: a load, a link, a redirect, a script.
struct WKNavigationAction {
    std::string requestURL;
};

struct WKNavigationError {
    int code = WKNavigationErrorUnknown;
    std::string description;
};

class WKNavigationDelegate {
public:
    virtual ~WKNavigationDelegate() = default;
    // Asked before each navigation goes ahead; a view without a delegate allows them all.
    virtual WKNavigationActionPolicy webView_decidePolicyForNavigationAction(WKWebView&, const WKNavigationAction&)
    {
        return WKNavigationActionPolicy::allow;
    }
    virtual void webView_didStartProvisionalNavigation(WKWebView&) {}
    virtual void webView_didFinishNavigation(WKWebView&) {}
    // The load failed before the page began to arrive.
    virtual void webView_didFailProvisionalNavigation_withError(WKWebView&, const WKNavigationError&) {}
    virtual void webViewWebContentProcessDidTerminate(WKWebView&) {}
};

}  // namespace oskit::web
