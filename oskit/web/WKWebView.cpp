#include "oskit/web/WKWebView.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIImage.h"
#include "oskit/web/ScriptRelay.h"
#include "oskit/web/WebEngine.h"

namespace oskit::web {

// What the two threads share of one view. `owner` is read on the main thread only; `window`,
// `view` and `content` on the engine thread only.
struct WKWebView::Link {
    std::weak_ptr<WKWebView> owner;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    bool loadFailed = false;  // engine thread: the current load already reported its failure
    // Engine thread: the address of the document shown. The view's own address moves on as soon
    // as a load starts, while the page it leaves still runs and posts.
    std::string shownURL;
    std::string startedURL;  // engine thread: the address of the load under way
    // Engine thread. A load asked for before the one under way has reached its server waits for
    // it: a second start before then can leave both waiting for good.
    bool provisional = false;
    std::optional<std::string> queuedUrl;
    // Engine thread. The engine hears of a load's start from its page process and of the server's
    // challenge from its network process, in either order; as the start comes it cancels the
    // challenge it holds, and with it the load. A challenge that comes first is therefore not put
    // to the app: the load the app asked for goes again once the engine has ended it.
    static constexpr int kMostRestarts = 3;
    std::string askedURL;
    bool startSeen = false;
    bool challengeLost = false;
    bool restarting = false;  // the app has heard of the start of the load that goes again
    int restarts = 0;
    std::vector<std::string> handlerNames;  // engine thread
    bool scrollEnabled = true;              // engine thread

    // The scripts that reach the handlers follow the names; pages loaded from now on get them.
    void refreshRelayScripts()
    {
        webkit_user_content_manager_remove_all_scripts(content);
        addTopFrameScript(ScriptRelay::refusedPortLinkScript(), ScriptRelay::worldName());
        if (handlerNames.empty()) return;
        addTopFrameScript(ScriptRelay::relayScript(handlerNames), ScriptRelay::worldName());
        addTopFrameScript(ScriptRelay::pageScript(handlerNames), nullptr);
    }

    void addTopFrameScript(const std::string& source, const char* world)
    {
        WebKitUserScript* script =
            world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
                  : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }

    void load(const std::string& url)
    {
        if (provisional) {
            queuedUrl = url;
            return;
        }
        provisional = true;
        askedURL = url;
        startSeen = false;
        challengeLost = false;
        restarting = false;
        restarts = 0;
        webkit_web_view_load_uri(view, url.c_str());
    }

    // A challenge of the load the app asked for that came ahead of its start, which the engine
    // is about to drop; after a few such loads in a row it is put to the app all the same.
    bool challengeComesAheadOfStart()
    {
        if (!provisional || startSeen || restarts >= kMostRestarts) return false;
        challengeLost = true;
        return true;
    }

    // The load whose challenge the engine dropped has ended: it goes again, unless the app asked
    // for another one meanwhile. Answers whether it went again.
    bool restartAfterLostChallenge()
    {
        if (!challengeLost) return false;
        challengeLost = false;
        if (queuedUrl) return false;
        ++restarts;
        restarting = true;
        startSeen = false;
        webkit_web_view_load_uri(view, askedURL.c_str());
        return true;
    }

    // The load under way has got past its start: a waiting one may go now.
    void provisionalEnded()
    {
        provisional = false;
        if (!queuedUrl) return;
        const std::string next = *queuedUrl;
        queuedUrl.reset();
        load(next);
    }

    // Engine thread: runs the call on the main queue with the view, when it still exists.
    void toMain(std::function<void(WKWebView&)> call)
    {
        MainQueue::async([weak = owner, call = std::move(call)] {
            if (auto view = weak.lock()) call(*view);
        });
    }
};

namespace {

constexpr const char* kBlankPage = "about:blank";
// Points the engine scrolls a page by for one step of its scroll input.
constexpr double kPointsPerScrollStep = 40;

std::string textOf(const char* text)
{
    return text ? std::string(text) : std::string();
}

int navigationErrorCode(const GError* error)
{
    if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED)
        return WKNavigationErrorCancelled;
    // Loads the engine refuses (a restricted port, an answer not shown) fail for their own reason.
    if (error->domain == WEBKIT_POLICY_ERROR) {
        switch (error->code) {
        case WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE: return WKNavigationErrorCannotShowMIMEType;
        case WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI: return WKNavigationErrorCannotShowURL;
        case WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE: return WKNavigationErrorFrameLoadInterrupted;
        case WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT: return WKNavigationErrorCannotUseRestrictedPort;
        default: return WKNavigationErrorUnknown;
        }
    }
    if (error->domain == G_TLS_ERROR || g_strcmp0(g_quark_to_string(error->domain), "soup-tls-error-quark") == 0)
        return WKNavigationErrorServerCertificateUntrusted;
    if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_TRANSPORT)
        return WKNavigationErrorCannotConnect;
    return WKNavigationErrorUnknown;
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    auto* link = static_cast<WKWebView::Link*>(data);
    const std::string url = textOf(webkit_web_view_get_uri(view));
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        link->loadFailed = false;
        link->startedURL = url;
        link->startSeen = true;
        if (link->restarting) {
            link->restarting = false;
            break;
        }
        link->toMain([url](WKWebView& owner) { owner.engineLoadStarted(url); });
        break;
    case WEBKIT_LOAD_COMMITTED:
        link->shownURL = url;
        link->challengeLost = false;  // the challenge dropped was not this load's
        // An address the engine will not load (a restricted port) is replaced by a blank page,
        // with no failure of its own: it is one, of the load that was asked for.
        if (url == kBlankPage && link->startedURL != kBlankPage) {
            link->loadFailed = true;
            const WKNavigationError refused{WKNavigationErrorCannotShowURL, "the web engine refused the address"};
            link->toMain([refused](WKWebView& owner) { owner.engineLoadFailed(true, refused); });
            link->provisionalEnded();
            break;
        }
        link->toMain([url](WKWebView& owner) { owner.engineLoadCommitted(url); });
        link->provisionalEnded();
        break;
    case WEBKIT_LOAD_FINISHED:
        if (link->restartAfterLostChallenge()) break;
        // A failed load also ends with this event, its failure reported already; so does a load
        // given up for a newer one, still under way.
        if (!link->loadFailed && !webkit_web_view_is_loading(view))
            link->toMain([url](WKWebView& owner) { owner.engineLoadFinished(url); });
        link->provisionalEnded();
        break;
    default:
        break;
    }
}

gboolean onLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar*, GError* error, gpointer data)
{
    auto* link = static_cast<WKWebView::Link*>(data);
    // A load given up for a newer one: the newer one reports for itself.
    if (navigationErrorCode(error) == WKNavigationErrorCancelled && webkit_web_view_is_loading(view)) return TRUE;
    link->loadFailed = true;
    // Cancelled with the challenge the engine dropped: the load goes again as it ends.
    if (link->challengeLost && navigationErrorCode(error) == WKNavigationErrorCancelled) return TRUE;
    link->challengeLost = false;
    const bool provisional = event == WEBKIT_LOAD_STARTED;
    WKNavigationError failure{navigationErrorCode(error), textOf(error->message)};
    link->toMain([provisional, failure](WKWebView& owner) { owner.engineLoadFailed(provisional, failure); });
    link->provisionalEnded();
    return TRUE;
}

gboolean onTlsFailure(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags, gpointer data)
{
    auto* link = static_cast<WKWebView::Link*>(data);
    link->loadFailed = true;
    WKNavigationError failure{WKNavigationErrorServerCertificateUntrusted, "the server's certificate is not trusted"};
    link->toMain([failure](WKWebView& owner) { owner.engineLoadFailed(true, failure); });
    return TRUE;
}

// The user's scroll input reaches the page only while the view's scrolling is on.
gboolean onScrollInput(GtkWidget*, GdkEvent*, gpointer data)
{
    return static_cast<WKWebView::Link*>(data)->scrollEnabled ? FALSE : TRUE;
}

void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    static_cast<WKWebView::Link*>(data)->toMain([](WKWebView& owner) { owner.engineProcessTerminated(); });
}

// What one handler's signal is connected with.
struct HandlerTag {
    WKWebView::Link* link;
    std::string name;
};

void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* tag = static_cast<HandlerTag*>(data);
    auto* link = tag->link;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    WKScriptMessage message;
    message.name = tag->name;
    message.bodyIsText = jsc_value_is_string(value);
    gchar* body = message.bodyIsText ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    message.body = textOf(body);
    g_free(body);
    // Read now: the page that sent it, not whatever the frame shows once the app gets to it.
    message.pageURL = link->shownURL;
    link->toMain([message](WKWebView& owner) { owner.engineScriptMessage(message); });
}

// A link of the page to a port the engine refuses: loaded as the app's own loads are, so that the
// engine's refusal comes as a failed load (the navigation delegate still decides on it first).
void onRefusedPortLink(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* link = static_cast<WKWebView::Link*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value) || !link->view) return;
    gchar* address = jsc_value_to_string(value);
    const std::string url = textOf(address);
    g_free(address);
    link->load(url);
}

// A dialog the page waits on until it is closed, once. An answer dropped unused (the view gone
// before the app saw it, a delegate that let it go) closes it as refused, so the page goes on.
struct HeldDialog {
    explicit HeldDialog(WebKitScriptDialog* shown) : dialog(webkit_script_dialog_ref(shown)) {}
    ~HeldDialog() { close(false, std::nullopt); }

    void close(bool confirmed, std::optional<std::string> text)
    {
        if (!dialog) return;
        WebEngine::shared().perform([dialog = dialog, confirmed, text] {
            const int kind = webkit_script_dialog_get_dialog_type(dialog);
            if (kind == WEBKIT_SCRIPT_DIALOG_CONFIRM || kind == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
                webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
            if (kind == WEBKIT_SCRIPT_DIALOG_PROMPT && text) webkit_script_dialog_prompt_set_text(dialog, text->c_str());
            webkit_script_dialog_close(dialog);
            webkit_script_dialog_unref(dialog);
        });
        dialog = nullptr;
    }

    WebKitScriptDialog* dialog;
};

gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
{
    auto* link = static_cast<WKWebView::Link*>(data);
    const int kind = webkit_script_dialog_get_dialog_type(dialog);
    const std::string message = textOf(webkit_script_dialog_get_message(dialog));
    const std::string defaultText =
        kind == WEBKIT_SCRIPT_DIALOG_PROMPT ? textOf(webkit_script_dialog_prompt_get_default_text(dialog)) : "";
    auto answer = [held = std::make_shared<HeldDialog>(dialog)](bool confirmed, std::optional<std::string> text) {
        held->close(confirmed, std::move(text));
    };
    link->toMain([kind, message, defaultText, answer](WKWebView& owner) {
        owner.engineScriptDialog(kind, message, defaultText, answer);
    });
    return TRUE;
}

// The engine's own choice for an answer it cannot show is to save it in the home under the
// name the server suggests: a frame shows what it can and refuses the rest.
void decideResponse(WebKitResponsePolicyDecision* decision)
{
    if (webkit_response_policy_decision_is_mime_type_supported(decision))
        webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
    else
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
}

// Navigations wait for the app's answer: the decision is held on the engine thread while the
// delegate is asked on the main thread. A view gone meanwhile opens nothing.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        decideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
        return TRUE;
    }
    auto* link = static_cast<WKWebView::Link*>(data);
    WebKitNavigationAction* navigation =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(navigation);
    const WKNavigationAction action{textOf(webkit_uri_request_get_uri(request))};
    g_object_ref(decision);
    MainQueue::async([weak = link->owner, decision, action] {
        auto view = weak.lock();
        const bool allowed = view && view->engineDecidePolicy(action) == WKNavigationActionPolicy::allow;
        WebEngine::shared().perform([decision, allowed] {
            if (allowed)
                webkit_policy_decision_use(decision);
            else
                webkit_policy_decision_ignore(decision);
            g_object_unref(decision);
        });
    });
    return TRUE;
}

WKAuthenticationMethod authenticationMethod(WebKitAuthenticationScheme scheme)
{
    switch (scheme) {
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC: return WKAuthenticationMethod::HTTPBasic;
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST: return WKAuthenticationMethod::HTTPDigest;
    case WEBKIT_AUTHENTICATION_SCHEME_NTLM: return WKAuthenticationMethod::NTLM;
    case WEBKIT_AUTHENTICATION_SCHEME_NEGOTIATE: return WKAuthenticationMethod::negotiate;
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED:
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED: return WKAuthenticationMethod::clientCertificate;
    case WEBKIT_AUTHENTICATION_SCHEME_SERVER_TRUST_EVALUATION_REQUESTED: return WKAuthenticationMethod::serverTrust;
    default: return WKAuthenticationMethod::other;
    }
}

// A challenge the load waits on until it is answered, once. An answer dropped unused (the view
// gone before the app saw it, a delegate that let it go) cancels it, so the load ends.
struct HeldChallenge {
    explicit HeldChallenge(WebKitAuthenticationRequest* asked) : request(WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(asked))) {}
    ~HeldChallenge() { answer(WKAuthChallengeDisposition::cancelAuthenticationChallenge); }

    void answer(WKAuthChallengeDisposition disposition)
    {
        if (!request) return;
        WebEngine::shared().perform([request = request, disposition] {
            // Without credentials the server's own answer to an unauthorised request is shown.
            if (disposition == WKAuthChallengeDisposition::performDefaultHandling)
                webkit_authentication_request_authenticate(request, nullptr);
            else
                webkit_authentication_request_cancel(request);
            g_object_unref(request);
        });
        request = nullptr;
    }

    WebKitAuthenticationRequest* request;
};

gboolean onAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data)
{
    auto* link = static_cast<WKWebView::Link*>(data);
    if (link->challengeComesAheadOfStart()) return TRUE;
    WKAuthenticationChallenge challenge;
    challenge.authenticationMethod = authenticationMethod(webkit_authentication_request_get_scheme(request));
    challenge.host = textOf(webkit_authentication_request_get_host(request));
    challenge.port = static_cast<int>(webkit_authentication_request_get_port(request));
    challenge.realm = textOf(webkit_authentication_request_get_realm(request));
    challenge.previousFailureCount = webkit_authentication_request_is_retry(request) ? 1 : 0;
    auto held = std::make_shared<HeldChallenge>(request);
    link->toMain([challenge, held](WKWebView& owner) {
        owner.engineAuthenticate(challenge, [held](WKAuthChallengeDisposition disposition) { held->answer(disposition); });
    });
    return TRUE;
}

void createEngineView(const std::shared_ptr<WKWebView::Link>& link, int width, int height, const std::string& userAgent)
{
    link->content = webkit_user_content_manager_new();
    link->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", WebEngine::shared().context(),
                                              "user-content-manager", link->content, nullptr));
    g_object_unref(link->content);
    WebKitSettings* settings = webkit_web_view_get_settings(link->view);
    if (!userAgent.empty()) webkit_settings_set_user_agent(settings, userAgent.c_str());
    link->window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(link->window), width, height);
    gtk_container_add(GTK_CONTAINER(link->window), GTK_WIDGET(link->view));
    gtk_widget_show_all(link->window);
    g_signal_connect(link->view, "load-changed", G_CALLBACK(onLoadChanged), link.get());
    g_signal_connect(link->view, "load-failed", G_CALLBACK(onLoadFailed), link.get());
    g_signal_connect(link->view, "load-failed-with-tls-errors", G_CALLBACK(onTlsFailure), link.get());
    g_signal_connect(link->view, "web-process-terminated", G_CALLBACK(onProcessTerminated), link.get());
    g_signal_connect(link->view, "script-dialog", G_CALLBACK(onScriptDialog), link.get());
    g_signal_connect(link->view, "decide-policy", G_CALLBACK(onDecidePolicy), link.get());
    g_signal_connect(link->view, "authenticate", G_CALLBACK(onAuthenticate), link.get());
    g_signal_connect(link->view, "scroll-event", G_CALLBACK(onScrollInput), link.get());
    webkit_user_content_manager_register_script_message_handler_in_world(
        link->content, ScriptRelay::refusedPortLinkHandler(), ScriptRelay::worldName());
    const std::string refusedLinkSignal = std::string("script-message-received::") + ScriptRelay::refusedPortLinkHandler();
    g_signal_connect(link->content, refusedLinkSignal.c_str(), G_CALLBACK(onRefusedPortLink), link.get());
    link->refreshRelayScripts();
}

// Both addresses name one site: scheme, host and port.
bool sameSite(const std::string& pageAddress, const std::string& address)
{
    if (pageAddress.empty()) return false;
    WebKitSecurityOrigin* page = webkit_security_origin_new_for_uri(pageAddress.c_str());
    WebKitSecurityOrigin* wanted = webkit_security_origin_new_for_uri(address.c_str());
    const char* host = webkit_security_origin_get_host(page);
    const bool same = host && g_strcmp0(webkit_security_origin_get_protocol(page),
                                        webkit_security_origin_get_protocol(wanted)) == 0 &&
                      g_ascii_strcasecmp(host, textOf(webkit_security_origin_get_host(wanted)).c_str()) == 0 &&
                      webkit_security_origin_get_port(page) == webkit_security_origin_get_port(wanted);
    webkit_security_origin_unref(page);
    webkit_security_origin_unref(wanted);
    return same;
}

int pixels(double points)
{
    return std::max(1, static_cast<int>(std::lround(points)));
}

}  // namespace

WKWebView::WKWebView(ui::CGRect frame) : ui::UIView(frame), link_(std::make_shared<Link>())
{
    std::string userAgent;
    if (auto defaults = UserDefaults::standard()) userAgent = defaults->stringForKey("UserAgent").value_or("");
    WebEngine::shared().perform([link = link_, width = pixels(frame.size.width), height = pixels(frame.size.height),
                                 userAgent] { createEngineView(link, width, height, userAgent); });
}

WKWebView::~WKWebView()
{
    timeout_.cancel();
    WebEngine::shared().perform([link = link_] {
        if (!link->window) return;
        g_signal_handlers_disconnect_by_data(link->view, link.get());
        g_signal_handlers_disconnect_by_data(link->content, link.get());
        g_signal_handlers_disconnect_matched(link->content, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                             reinterpret_cast<gpointer>(onScriptMessage), nullptr);
        gtk_widget_destroy(link->window);
        link->window = nullptr;
        link->view = nullptr;
        link->content = nullptr;
    });
}

WKWebView::Link& WKWebView::link()
{
    // The engine reports to the view once it is owned by a shared pointer, that is from the first
    // call on.
    if (link_->owner.expired()) link_->owner = std::static_pointer_cast<WKWebView>(shared_from_this());
    return *link_;
}

void WKWebView::loadRequest(const std::string& url, double timeoutSeconds)
{
    link();
    scheduleTimeout(timeoutSeconds);
    WebEngine::shared().perform([link = link_, url] {
        if (link->view) link->load(url);
    });
}

void WKWebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    // As bytes with their length: a page holding a NUL byte (a text shown as a page) is shown whole.
    loadData(html, "text/html", "UTF-8", baseURL);
}

void WKWebView::loadData(const std::string& bytes, const std::string& MIMEType, const std::string& encodingName,
                         const std::string& baseURL)
{
    link();
    WebEngine::shared().perform([link = link_, bytes, MIMEType, encodingName, baseURL] {
        if (!link->view) return;
        GBytes* contents = g_bytes_new(bytes.data(), bytes.size());
        webkit_web_view_load_bytes(link->view, contents, MIMEType.empty() ? nullptr : MIMEType.c_str(),
                                   encodingName.empty() ? nullptr : encodingName.c_str(),
                                   baseURL.empty() ? nullptr : baseURL.c_str());
        g_bytes_unref(contents);
    });
}

void WKWebView::loadFileURL(const std::string& fileURL)
{
    link();
    WebEngine::shared().perform([link = link_, fileURL] {
        if (!link->view) return;
        WebKitSettings* settings = webkit_web_view_get_settings(link->view);
        webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
        link->load(fileURL);
    });
}

void WKWebView::blockNetworkContent(std::function<void(bool)> ready)
{
    link();
    WebEngine::shared().perform([link = link_, ready = std::move(ready)] {
        WebKitUserContentFilter* filter = WebEngine::shared().networkBlock();
        const bool blocked = filter && link->content;
        if (blocked) webkit_user_content_manager_add_filter(link->content, filter);
        link->toMain([ready, blocked](WKWebView&) { ready(blocked); });
    });
}

void WKWebView::setScrollEnabled(bool on)
{
    scrollEnabled_ = on;
    WebEngine::shared().perform([link = link_, on] { link->scrollEnabled = on; });
}

void WKWebView::dragBy(double dx, double dy)
{
    WebEngine::shared().perform([link = link_, dx, dy] {
        if (!link->view) return;
        GtkWidget* widget = GTK_WIDGET(link->view);
        GdkWindow* window = gtk_widget_get_window(widget);
        if (!window) return;
        // The finger's way as the engine's own scroll input: the page moves against it.
        GdkEvent* event = gdk_event_new(GDK_SCROLL);
        event->scroll.window = GDK_WINDOW(g_object_ref(window));
        event->scroll.direction = GDK_SCROLL_SMOOTH;
        event->scroll.delta_x = -dx / kPointsPerScrollStep;
        event->scroll.delta_y = -dy / kPointsPerScrollStep;
        event->scroll.x = gtk_widget_get_allocated_width(widget) / 2.0;
        event->scroll.y = gtk_widget_get_allocated_height(widget) / 2.0;
        event->scroll.time = GDK_CURRENT_TIME;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
        gtk_widget_event(widget, event);
        gdk_event_free(event);
    });
}

void WKWebView::reload()
{
    link();
    WebEngine::shared().perform([link = link_] {
        if (link->view) webkit_web_view_reload(link->view);
    });
}

void WKWebView::stopLoading()
{
    WebEngine::shared().perform([link = link_] {
        // A load stopped does not go again, and the next one's start is the app's to hear.
        link->challengeLost = false;
        link->restarting = false;
        if (link->view) webkit_web_view_stop_loading(link->view);
    });
}

void WKWebView::scheduleTimeout(double timeoutSeconds)
{
    timeout_.cancel();
    timedOut_ = false;
    const auto millis = static_cast<std::int64_t>(timeoutSeconds * 1000);
    timeout_ = MainQueue::asyncAfter(millis, [weak = link_->owner] {
        auto view = weak.lock();
        if (!view || !view->loading_) return;
        view->timedOut_ = true;
        view->stopLoading();
        view->loading_ = false;
        if (auto delegate = view->navigationDelegate_.lock())
            delegate->webView_didFailProvisionalNavigation_withError(*view, {WKNavigationErrorTimedOut, "timed out"});
    });
}

void WKWebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion)
{
    runScript(script, std::move(completion), std::nullopt);
}

void WKWebView::evaluateJavaScriptInSiteOf(const std::string& address, const std::string& script,
                                           ScriptCompletion completion)
{
    runScript(script, std::move(completion), address);
}

void WKWebView::runScript(const std::string& script, ScriptCompletion completion, std::optional<std::string> siteAddress)
{
    link();
    WebEngine::shared().perform([link = link_, script, completion = std::move(completion),
                                 siteAddress = std::move(siteAddress)]() mutable {
        if (!link->view) return;
        if (siteAddress && !sameSite(link->shownURL, *siteAddress)) {
            if (completion)
                link->toMain([completion = std::move(completion)](WKWebView&) {
                    completion(std::nullopt, std::string("the page is of another site"));
                });
            return;
        }
        struct Pending {
            std::shared_ptr<Link> link;
            ScriptCompletion completion;
        };
        auto* pending = new Pending{link, std::move(completion)};
        webkit_web_view_evaluate_javascript(
            link->view, script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
                std::optional<std::string> json;
                std::optional<std::string> failure;
                if (value) {
                    if (gchar* text = jsc_value_to_json(value, 0)) {
                        json = text;
                        g_free(text);
                    }
                    g_object_unref(value);
                } else {
                    failure = error ? textOf(error->message) : std::string("script failed");
                    if (error) g_error_free(error);
                }
                if (!pending->completion) return;
                pending->link->toMain([completion = std::move(pending->completion), json, failure](WKWebView&) {
                    completion(json, failure);
                });
            },
            pending);
    });
}

void WKWebView::userAgent(std::function<void(std::string)> completion)
{
    link();
    WebEngine::shared().perform([link = link_, completion = std::move(completion)] {
        if (!link->view) return;
        const std::string agent = textOf(webkit_settings_get_user_agent(webkit_web_view_get_settings(link->view)));
        link->toMain([agent, completion](WKWebView&) { completion(agent); });
    });
}

void WKWebView::addScriptMessageHandler(const std::string& name, ScriptMessageHandler handler)
{
    link();
    const bool added = handlers_.find(name) == handlers_.end();
    handlers_[name] = std::move(handler);
    if (!added) return;
    WebEngine::shared().perform([link = link_, name] {
        if (!link->content) return;
        // In a world of their own: the engine does not say which frame posted a message, so no
        // frame's scripts may reach the handlers; the top frame's relay does it for its page.
        webkit_user_content_manager_register_script_message_handler_in_world(link->content, name.c_str(),
                                                                             ScriptRelay::worldName());
        link->handlerNames.push_back(name);
        link->refreshRelayScripts();
        const std::string signal = "script-message-received::" + name;
        g_signal_connect_data(link->content, signal.c_str(), G_CALLBACK(onScriptMessage),
                              new HandlerTag{link.get(), name},
                              [](gpointer tag, GClosure*) { delete static_cast<HandlerTag*>(tag); }, GConnectFlags{});
    });
}

void WKWebView::removeScriptMessageHandler(const std::string& name)
{
    if (handlers_.erase(name) == 0) return;
    WebEngine::shared().perform([link = link_, name] {
        if (!link->content) return;
        webkit_user_content_manager_unregister_script_message_handler_in_world(link->content, name.c_str(),
                                                                               ScriptRelay::worldName());
        auto& names = link->handlerNames;
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
        link->refreshRelayScripts();
    });
}

void WKWebView::takeSnapshot(SnapshotCompletion completion)
{
    link();
    WebEngine::shared().perform([link = link_, completion = std::move(completion)]() mutable {
        if (!link->view) return;
        struct Pending {
            std::shared_ptr<Link> link;
            SnapshotCompletion completion;
        };
        webkit_web_view_get_snapshot(
            link->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                // Owned at once, so that a view gone before the main thread gets to it frees it too.
                auto image = surface ? std::make_shared<ui::UIImage>(surface) : nullptr;
                pending->link->toMain([image, completion = std::move(pending->completion)](WKWebView& owner) {
                    if (image) owner.snapshot_ = image;
                    if (completion) completion(image);
                });
            },
            new Pending{link, std::move(completion)});
    });
}

void WKWebView::setFrame(ui::CGRect frame)
{
    ui::UIView::setFrame(frame);
    WebEngine::shared().perform([link = link_, width = pixels(frame.size.width), height = pixels(frame.size.height)] {
        if (!link->window) return;
        gtk_widget_set_size_request(GTK_WIDGET(link->view), width, height);
        gtk_window_resize(GTK_WINDOW(link->window), width, height);
    });
}

void WKWebView::drawRect(ui::CGContext& context, ui::CGRect rect) const
{
    if (!snapshot_) return;
    const auto size = snapshot_->size();
    context.drawImage_inRect(*snapshot_, {0, 0, size.width, size.height});
}

void WKWebView::engineLoadStarted(const std::string& url)
{
    url_ = url;
    loading_ = true;
    if (auto delegate = navigationDelegate_.lock()) delegate->webView_didStartProvisionalNavigation(*this);
}

void WKWebView::engineLoadCommitted(const std::string& url)
{
    url_ = url;
    timeout_.cancel();
}

void WKWebView::engineLoadFinished(const std::string& url)
{
    url_ = url;
    loading_ = false;
    timeout_.cancel();
    if (auto delegate = navigationDelegate_.lock()) delegate->webView_didFinishNavigation(*this);
}

void WKWebView::engineLoadFailed(bool provisional, const WKNavigationError& error)
{
    timeout_.cancel();
    // The time-out stopped the load and has reported it already.
    const bool stoppedByTimeout = timedOut_ && error.code == WKNavigationErrorCancelled;
    timedOut_ = false;
    if (!loading_ && stoppedByTimeout) return;
    loading_ = false;
    if (!provisional) return;
    if (auto delegate = navigationDelegate_.lock()) delegate->webView_didFailProvisionalNavigation_withError(*this, error);
}

void WKWebView::engineProcessTerminated()
{
    loading_ = false;
    if (auto delegate = navigationDelegate_.lock()) delegate->webViewWebContentProcessDidTerminate(*this);
}

void WKWebView::engineScriptMessage(const WKScriptMessage& message)
{
    auto found = handlers_.find(message.name);
    if (found == handlers_.end()) return;
    auto handler = found->second;  // the handler may remove itself
    handler(message);
}

void WKWebView::engineAuthenticate(const WKAuthenticationChallenge& challenge,
                                   std::function<void(WKAuthChallengeDisposition)> answer)
{
    auto delegate = navigationDelegate_.lock();
    WKNavigationDelegate fallback;
    WKNavigationDelegate& asked = delegate ? *delegate : fallback;
    asked.webView_didReceiveAuthenticationChallenge(*this, challenge, std::move(answer));
}

WKNavigationActionPolicy WKWebView::engineDecidePolicy(const WKNavigationAction& action)
{
    auto delegate = navigationDelegate_.lock();
    return delegate ? delegate->webView_decidePolicyForNavigationAction(*this, action) : WKNavigationActionPolicy::allow;
}

void WKWebView::engineScriptDialog(int kind, const std::string& message, const std::string& defaultText,
                                   std::function<void(bool, std::optional<std::string>)> answer)
{
    auto delegate = uiDelegate_.lock();
    WKUIDelegate fallback;
    WKUIDelegate& asked = delegate ? *delegate : fallback;
    switch (kind) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
        asked.webView_runJavaScriptAlertPanelWithMessage(*this, message, [answer] { answer(false, std::nullopt); });
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        asked.webView_runJavaScriptTextInputPanelWithPrompt(
            *this, message, defaultText, [answer](std::optional<std::string> text) { answer(true, std::move(text)); });
        break;
    default:
        asked.webView_runJavaScriptConfirmPanelWithMessage(*this, message,
                                                          [answer](bool yes) { answer(yes, std::nullopt); });
        break;
    }
}

}  // namespace oskit::web
