#pragma once
// What a web view tells about the loads of its main frame, on the main thread.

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

struct WKNavigationError {
    int code = WKNavigationErrorUnknown;
    std::string description;
};

class WKNavigationDelegate {
public:
    virtual ~WKNavigationDelegate() = default;
    // Asked before any frame goes to the address; false keeps the frame where it is.
    virtual bool webView_decidePolicyForNavigationAction(WKWebView&, const std::string& /*address*/) { return true; }
    virtual void webView_didStartProvisionalNavigation(WKWebView&) {}
    virtual void webView_didFinishNavigation(WKWebView&) {}
    // The load failed before the page began to arrive.
    virtual void webView_didFailProvisionalNavigation_withError(WKWebView&, const WKNavigationError&) {}
    virtual void webViewWebContentProcessDidTerminate(WKWebView&) {}
};

}  // namespace oskit::web
