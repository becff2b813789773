#pragma once
// A web view: a page shown by the web engine, as a view of the app. Calls are made on the main
// thread and carried to the engine's thread; what the engine reports (loads, script messages,
// dialogs, script results, snapshots) comes back on the main queue. The view draws the last
// snapshot the engine took of the page.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "oskit/foundation/DelayedCall.h"
#include "oskit/ui/UIView.h"
#include "oskit/web/WKNavigationDelegate.h"
#include "oskit/web/WKScriptMessage.h"
#include "oskit/web/WKUIDelegate.h"

namespace oskit::ui {
class UIImage;
}

namespace oskit::web {

class WKWebView : public ui::UIView {
    OSKIT_CLASS(WKWebView, ui::UIView)

public:
    using ScriptMessageHandler = std::function<void(const WKScriptMessage&)>;
    using ScriptCompletion = std::function<void(std::optional<std::string> jsonResult, std::optional<std::string> error)>;
    using SnapshotCompletion = std::function<void(std::shared_ptr<ui::UIImage>)>;

    // The user agent comes from the "UserAgent" default when one is registered.
    explicit WKWebView(ui::CGRect frame = {});
    ~WKWebView() override;

    // Loads the address; a load still provisional after the time-out (oskit clock) fails with
    // WKNavigationErrorTimedOut.
    void loadRequest(const std::string& url, double timeoutSeconds = 60);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // Shows the bytes as a document of the type in the encoding; an empty base address leaves the
    // page without one.
    void loadData(const std::string& bytes, const std::string& MIMEType, const std::string& encodingName,
                  const std::string& baseURL);
    // Loads a local file ("file://" address). Pages from files never read other files through
    // scripts; the navigation delegate keeps the view from opening anything else.
    void loadFileURL(const std::string& fileURL);
    // Keeps pages from fetching anything over the network (pictures, styles, scripts, frames)
    // from the next load on. `ready` runs on the main thread once the block is in place, false
    // when the engine could not set it up.
    void blockNetworkContent(std::function<void(bool blocked)> ready);
    void reload();
    void stopLoading();

    // Whether the user's drags scroll the page; scripts scroll it either way.
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    // A drag of the user's finger over the page by (dx, dy) points, as the engine's scroll input.
    void dragBy(double dx, double dy);

    // The main frame's address as last reported by the engine.
    const std::string& URL() const { return url_; }
    bool isLoading() const { return loading_; }

    void evaluateJavaScript(const std::string& script, ScriptCompletion completion = {});
    // Runs the script only if the page shown, when the engine gets to it, is of the address's site
    // (scheme, host and port): what one site was meant to get never reaches the site the frame
    // has moved on to meanwhile. Otherwise the completion gets an error.
    void evaluateJavaScriptInSiteOf(const std::string& address, const std::string& script,
                                    ScriptCompletion completion = {});
    // The user agent the view announces, as "navigator.userAgent" reads it in a page.
    void userAgent(std::function<void(std::string)> completion);

    // The top frame's page posts to window.webkit.messageHandlers[name].postMessage(body); framed
    // pages cannot. Pages loaded after the call get the handler.
    void addScriptMessageHandler(const std::string& name, ScriptMessageHandler handler);
    void removeScriptMessageHandler(const std::string& name);

    void setNavigationDelegate(std::weak_ptr<WKNavigationDelegate> delegate) { navigationDelegate_ = std::move(delegate); }
    void setUIDelegate(std::weak_ptr<WKUIDelegate> delegate) { uiDelegate_ = std::move(delegate); }

    // Takes a picture of the page as it is now; drawRect shows it from then on.
    void takeSnapshot(SnapshotCompletion completion = {});
    const std::shared_ptr<ui::UIImage>& snapshot() const { return snapshot_; }

    void setFrame(ui::CGRect frame) override;
    void drawRect(ui::CGContext& context, ui::CGRect rect) const override;

    // Engine side; the definitions keep the engine's headers out of this one.
    struct Link;
    void engineLoadStarted(const std::string& url);
    void engineLoadCommitted(const std::string& url);
    void engineLoadFinished(const std::string& url);
    void engineLoadFailed(bool provisional, const WKNavigationError& error);
    void engineProcessTerminated();
    void engineScriptMessage(const WKScriptMessage& message);
    WKNavigationActionPolicy engineDecidePolicy(const WKNavigationAction& action);
    void engineAuthenticate(const WKAuthenticationChallenge& challenge,
                            std::function<void(WKAuthChallengeDisposition)> answer);
    void engineScriptDialog(int kind, const std::string& message, const std::string& defaultText,
                            std::function<void(bool, std::optional<std::string>)> answer);

private:
    Link& link();
    void scheduleTimeout(double timeoutSeconds);
    void runScript(const std::string& script, ScriptCompletion completion, std::optional<std::string> siteAddress);

    std::shared_ptr<Link> link_;
    std::string url_;
    bool loading_ = false;
    bool scrollEnabled_ = true;
    bool timedOut_ = false;
    DelayedCall timeout_;
    std::map<std::string, ScriptMessageHandler> handlers_;
    std::weak_ptr<WKNavigationDelegate> navigationDelegate_;
    std::weak_ptr<WKUIDelegate> uiDelegate_;
    std::shared_ptr<ui::UIImage> snapshot_;
};

}  // namespace oskit::web
