#pragma once

#include <json/value.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "oskit/net/HttpRequest.h"
#include "oskit/net/HttpResponse.h"
#include "oskit/net/HttpTask.h"

// The messaging layer's form poster: one form-encoded POST whose JSON reply, or the reason it
// has none, goes to the caller. Only a 2xx answer with a JSON body counts as a reply.
class XJHTTPManager {
public:
    using Success = std::function<void(const oskit::HttpResponse& response, const Json::Value& reply)>;
    using Failure = std::function<void(const oskit::HttpResponse& response, const std::string& error)>;

    static constexpr double TIMEOUT_SECONDS = 15;

    static XJHTTPManager& manager();

    // Any thread. Exactly one of the two calls follows, on the main queue; for a missing address
    // the failure comes before the return and there is no task. `parameters` is an object of
    // form fields: texts, or values written as their plain text.
    std::shared_ptr<oskit::HttpTask> POST_parameters_success_failure(const std::optional<std::string>& url,
                                                                     const Json::Value& parameters, Success success,
                                                                     Failure failure);

    // The same post for a reply too large to hold as one tree: the success hands over the answer
    // (2xx, with a body) unread, for the caller to read as it goes.
    using BodySuccess = std::function<void(const oskit::HttpResponse& response)>;
    std::shared_ptr<oskit::HttpTask> POST_parameters_bodySuccess_failure(const std::optional<std::string>& url,
                                                                         const Json::Value& parameters,
                                                                         BodySuccess success, Failure failure);

    static oskit::HttpRequest requestBySerializingRequest_withParameters(oskit::HttpRequest request,
                                                                        const Json::Value& parameters);
    // "name=value&..." with names and text values percent-encoded.
    static std::string urlEncodedKeyValueStringFrom(const Json::Value& parameters);
    static std::string mk_urlEncodedString(const std::string& text);

private:
    std::shared_ptr<oskit::HttpTask> post(const std::optional<std::string>& url, const Json::Value& parameters,
                                          const Failure& failure, oskit::HttpTask::Completion completion);
    // Why the answer is no reply (a transport error, a status other than 2xx, no body); absent when it is one.
    static std::optional<std::string> failureOf(const oskit::HttpResponse& response);
    static void complete(const oskit::HttpResponse& response, const Success& success, const Failure& failure);
};
