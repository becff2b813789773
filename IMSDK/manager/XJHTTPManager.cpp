/*
 * Sends form-encoded HTTP POST requests and sorts each answer into a success or a failure
 * callback. Both POST methods go through post, which turns away a missing URL, builds the request
 * and gives it to the shared HTTP client. When the response arrives, failureOf decides whether it
 * is usable; one method then parses the body as JSON, while the other passes the response on as it
 * came.
 */
#include "IMSDK/manager/XJHTTPManager.h"

#include "oskit/foundation/JsonText.h"
#include "oskit/net/FormEncoding.h"
#include "oskit/net/HttpClient.h"

XJHTTPManager& XJHTTPManager::manager()
{
    // Created on the first call, which C++ makes safe across threads, and never deleted, so it
    // remains usable while other static objects are destroyed at exit.
    static auto* instance = new XJHTTPManager();
    return *instance;
}

// The failure callback is copied into the completion as well as passed to post, since post needs
// it when nothing can be sent. The success callback is used only in the completion and can be
// moved.
std::shared_ptr<oskit::HttpTask> XJHTTPManager::POST_parameters_success_failure(const std::optional<std::string>& url,
                                                                                const Json::Value& parameters,
                                                                                Success success, Failure failure)
{
    return post(url, parameters, failure,
                [success = std::move(success), failure](const oskit::HttpResponse& response) {
                    complete(response, success, failure);
                });
}

// Does not parse the body, so a body that is not JSON counts as a success here.
std::shared_ptr<oskit::HttpTask> XJHTTPManager::POST_parameters_bodySuccess_failure(const std::optional<std::string>& url,
                                                                                    const Json::Value& parameters,
                                                                                    BodySuccess success, Failure failure)
{
    return post(url, parameters, failure,
                [success = std::move(success), failure](const oskit::HttpResponse& response) {
                    if (const auto error = failureOf(response)) {
                        if (failure)
                            failure(response, *error);
                    } else if (success) {
                        success(response);
                    }
                });
}

// Without a URL the failure callback runs before this returns, the completion is never called and
// the result is null, so callers must check the task before using it.
std::shared_ptr<oskit::HttpTask> XJHTTPManager::post(const std::optional<std::string>& url, const Json::Value& parameters,
                                                     const Failure& failure, oskit::HttpTask::Completion completion)
{
    if (!url || url->empty()) {
        if (failure)
            failure(oskit::HttpResponse{}, "url is null");
        return nullptr;
    }
    oskit::HttpRequest request;
    request.url = *url;
    return oskit::HttpClient::shared().send(requestBySerializingRequest_withParameters(std::move(request), parameters),
                                            std::move(completion));
}

oskit::HttpRequest XJHTTPManager::requestBySerializingRequest_withParameters(oskit::HttpRequest request,
                                                                            const Json::Value& parameters)
{
    request.method = "POST";
    request.timeoutSeconds = TIMEOUT_SECONDS;
    // The assignment replaces all headers the request had before; the URL is kept.
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = parameters.isObject() ? urlEncodedKeyValueStringFrom(parameters) : std::string();
    return request;
}

// Member names come in sorted order, and null becomes an empty value: {"b":2,"a":"x","c":null}
// gives "a=x&b=2&c=".
std::string XJHTTPManager::urlEncodedKeyValueStringFrom(const Json::Value& parameters)
{
    std::string form;
    if (!parameters.isObject())
        return form;
    for (const auto& name : parameters.getMemberNames()) {
        const Json::Value& value = parameters[name];
        std::string text;
        // Strings are handled apart from the JSON writer, which would put quotes around them.
        if (value.isString())
            text = mk_urlEncodedString(value.asString());
        else if (value.isNull())
            text = "";
        else if (value.isArray() || value.isObject())
            text = mk_urlEncodedString(oskit::JsonText::write(value));
        else
            text = value.asString();
        form += mk_urlEncodedString(name) + "=" + text + "&";
    }
    // Drops the last "&". The check is needed because pop_back on an empty string is undefined.
    if (!form.empty())
        form.pop_back();
    return form;
}

std::string XJHTTPManager::mk_urlEncodedString(const std::string& text)
{
    return oskit::FormEncoding::percentEncode(text);
}

// An error page is no reply, whatever its body: the caller hears of a failure, with the status.
std::optional<std::string> XJHTTPManager::failureOf(const oskit::HttpResponse& response)
{
    // A transport error is looked at first, since a status means little without a completed
    // exchange. An error without text gets a general one, so the callback has a message.
    if (response.error)
        return response.error->message.empty() ? std::string("request failed") : response.error->message;
    // The range is inclusive: 299 passes and 301 fails. A 204 passes here but fails below if its
    // body is empty.
    if (response.statusCode < 200 || response.statusCode > 299)
        return "HTTP status " + std::to_string(response.statusCode);
    if (response.body.empty())
        return "responseData is null";
    return std::nullopt;
}

void XJHTTPManager::complete(const oskit::HttpResponse& response, const Success& success, const Failure& failure)
{
    std::optional<std::string> error = failureOf(response);
    std::optional<Json::Value> reply;
    // The body is parsed only if no failure was found, so an earlier error is not overwritten by
    // the JSON message.
    if (!error && !(reply = response.json()))
        error = "responseData is not JSON";
    if (error) {
        if (failure)
            failure(response, *error);
        return;
    }
    if (success)
        success(response, *reply);
}
