#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IMSDK/network/XIEventListener.h"
#include "IMSDK/network/XJBaseManager.h"
#include "IMSDK/network/XJRequest.h"
#include "oskit/foundation/Timer.h"

// The table of requests waiting for an answer and the dispatcher of everything received: each
// command goes to every registered manager in registration order, and a request unanswered for
// more than 15 s goes to them as timed out.
class XJCmdManager : public XJBaseManager, public XIEventListener {
public:
    static constexpr int64_t TIMEOUT_MILLIS = 15000;
    static constexpr int64_t CHECK_INTERVAL_MILLIS = 2000;

    using XJBaseManager::XJBaseManager;

    static std::string TAG() { return "XJCmdManager"; }

    void addResponse(const std::shared_ptr<XICmdProcess>& manager);
    // Stamps the request, marks it sending and starts the time-out scan with the first request.
    void addRequest(const std::shared_ptr<XJRequest>& request);
    void removeRequest(int32_t cmdOrder);

    void onCmdSendOK(const std::shared_ptr<XJRequest>& request) override;
    void onCmdSendFailed(const std::shared_ptr<XJRequest>& request) override;
    bool process(const std::shared_ptr<XJBaseCommand>& command) override;
    // The time-out scan.
    void run();
    void reset();

    std::shared_ptr<XJRequest> pendingRequest(int32_t cmdOrder) const;
    size_t pendingCount() const;

private:
    // Every manager gets the command, even when one before it fails; answers false when one did.
    bool handOnToManagers(const std::shared_ptr<XJBaseCommand>& command);
    void forgetOtherLogins(int32_t answeredOrder);
    // Logs and skips a report on a missing request or one no longer waited for.
    void setPendingStatus(const std::shared_ptr<XJRequest>& request, int64_t status, const std::string& event);

    mutable std::recursive_mutex lock_;
    std::map<int32_t, std::shared_ptr<XJRequest>> requestMap_;
    std::vector<std::shared_ptr<XICmdProcess>> responses_;
    std::unique_ptr<oskit::Timer> checkTimer_;
};
