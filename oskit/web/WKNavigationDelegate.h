#pragma once
// What a web view tells about the loads of its main frame, and asks of its navigations, on the
// main thread.

#include <functional>
#include <string>

namespace oskit::web {

class WKWebView;

// Failure codes of a load: the URL loading system's own numbers, and the web view's own for loads
// it refuses itself.
enum WKNavigationErrorCode : int {
    WKNavigationErrorCannotShowMIMEType = 100,
    WKNavigationErrorCannotShowURL = 101,
    WKNavigationErrorFrameLoadInterrupted = 102,  // an answer the view does not show
    WKNavigationErrorCannotUseRestrictedPort = 103,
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

// How a server asks for credentials.
enum class WKAuthenticationMethod { HTTPBasic, HTTPDigest, NTLM, negotiate, clientCertificate, serverTrust, other };

struct WKAuthenticationChallenge {
    WKAuthenticationMethod authenticationMethod = WKAuthenticationMethod::other;
    std::string host;
    int port = 0;
    std::string realm;
    int previousFailureCount = 0;
};

// The answer to a challenge: go on as the view would without a delegate (HTTP authentication
// without credentials, so the page shows what the server answers then; certificates checked as
// always), or cancel it, which cancels the load.
enum class WKAuthChallengeDisposition { performDefaultHandling, cancelAuthenticationChallenge };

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
    // The load waits until the completion is called; an answer dropped unused cancels it.
    virtual void webView_didReceiveAuthenticationChallenge(WKWebView&, const WKAuthenticationChallenge&,
                                                           std::function<void(WKAuthChallengeDisposition)> completion)
    {
        completion(WKAuthChallengeDisposition::performDefaultHandling);
    }
    virtual void webView_didStartProvisionalNavigation(WKWebView&) {}
    virtual void webView_didFinishNavigation(WKWebView&) {}
    // The load failed before the page began to arrive.
    virtual void webView_didFailProvisionalNavigation_withError(WKWebView&, const WKNavigationError&) {}
    virtual void webViewWebContentProcessDidTerminate(WKWebView&) {}
};

}  // namespace oskit::web
