#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "servers/LoopbackHttpServer.h"

// One report the log service received.
struct ConfLogReport {
    std::string soapAction;
    std::string key;
    std::string requestNo;
    std::string option;
};

// The conference site's log web service on loopback: answers the SOAP operation "execution"
// (namespace "urn:TbSiteService") at "/webService/service.php" and records every report it
// receives. It serves on a thread of its own.
class ConfLogServer {
public:
    static constexpr const char* PATH = "/webService/service.php";

    ConfLogServer();
    ~ConfLogServer();
    ConfLogServer(const ConfLogServer&) = delete;
    ConfLogServer& operator=(const ConfLogServer&) = delete;

    // Binds 127.0.0.1 at the port, or a free one when it is 0; false when it cannot bind.
    // Returns once the server accepts requests.
    bool start(uint16_t port = 0) { return http_.start(port); }
    void stop() { http_.stop(); }

    uint16_t port() const { return http_.port(); }
    std::string endpoint() const { return http_.baseUrl() + PATH; }

    // The text every report is answered with (by default the JSON result the SDK's client reads as
    // success: {"result":0,"error":""}), or a SOAP fault with this text.
    void answerWith(const std::string& text);
    void answerWithFault(const std::string& faultString);

    std::vector<ConfLogReport> reports() const;
    // Waits, at most the given while, until that many reports have arrived; false when they did not.
    bool waitForReports(size_t count, int timeoutMillis) const;

private:
    void answer(const httplib::Request& request, httplib::Response& response);
    static std::string envelope(const std::string& body);

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<ConfLogReport> reports_;
    std::string answerText_ = R"({"result":0,"error":""})";
    std::optional<std::string> faultString_;
    LoopbackHttpServer http_;  // last: it stops before what its handler uses goes
};
