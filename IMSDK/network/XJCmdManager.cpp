/*
 * Keeps sent requests by their cmdOrder until they are settled, and passes received commands to
 * the registered managers. addRequest enters a request as sending, the send reports update its
 * status, and process marks it answered before the managers see the answer. Settled entries stay
 * in the map until the next run sweeps them out. The recursive lock stays held while managers run,
 * so a manager may call back into this class on the same thread.
 */
#include "IMSDK/network/XJCmdManager.h"

#include <algorithm>

#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/Clock.h"

void XJCmdManager::addResponse(const std::shared_ptr<XICmdProcess>& manager) {
    std::lock_guard guard(lock_);
    if (manager && std::find(responses_.begin(), responses_.end(), manager) == responses_.end()) {
        responses_.push_back(manager);
    }
}

void XJCmdManager::addRequest(const std::shared_ptr<XJRequest>& request) {
    const auto clock = oskit::Clock::current();
    request->setSendTime(static_cast<double>(clock->wallMicros()) / 1000.0);
    // Time-outs are measured on the monotonic clock, so a change of the wall clock neither hastens
    // nor delays them.
    request->setSendMonotonicMillis(clock->monotonicMillis());
    request->setStatus(XJRequest::CMD_SENDING());
    std::lock_guard guard(lock_);
    requestMap_[request->getCmdOrder()] = request;
    if (!checkTimer_) {
        // The timer runs on the run loop of the thread that adds the first request. reset drops
        // it, and the next request then starts a new one.
        checkTimer_ = oskit::Timer::scheduled(CHECK_INTERVAL_MILLIS, true, [this] { run(); },
                                              oskit::RunLoop::current());
    }
}

void XJCmdManager::removeRequest(int32_t cmdOrder) {
    std::lock_guard guard(lock_);
    requestMap_.erase(cmdOrder);
}

std::shared_ptr<XJRequest> XJCmdManager::pendingRequest(int32_t cmdOrder) const {
    std::lock_guard guard(lock_);
    const auto found = requestMap_.find(cmdOrder);
    return found == requestMap_.end() ? nullptr : found->second;
}

size_t XJCmdManager::pendingCount() const {
    std::lock_guard guard(lock_);
    return requestMap_.size();
}

void XJCmdManager::onCmdSendOK(const std::shared_ptr<XJRequest>& request) {
    setPendingStatus(request, XJRequest::CMD_SENDOK(), "onCmdSendOK");
}

void XJCmdManager::onCmdSendFailed(const std::shared_ptr<XJRequest>& request) {
    setPendingStatus(request, XJRequest::CMD_SENDFAILED(), "onCmdSendFailed");
}

// Only a request still waiting for its answer takes the status.
void XJCmdManager::setPendingStatus(const std::shared_ptr<XJRequest>& request, int64_t status,
                                    const std::string& event) {
    if (!request) {
        XJLog::warningWithTag_andInfo(TAG(), event + " param request is nil");
        return;
    }
    const auto entry = pendingRequest(request->getCmdOrder());
    if (!entry) {
        XJLog::warningWithTag_andInfo(TAG(), event + ", request is not in requestmap");
        return;
    }
    entry->setStatus(status);
}

bool XJCmdManager::process(const std::shared_ptr<XJBaseCommand>& command) {
    // Requests are refused here; run hands a timed-out request straight to handOnToManagers
    // instead.
    if (!command || std::dynamic_pointer_cast<XJRequest>(command)) {
        XJLog::warningWithTag_andInfo(TAG(), "nil or not xjrequest onResponse");
        return false;
    }
    std::lock_guard guard(lock_);
    if (command->getCmdCode() == XJCmdCode::CMD_LGN()) {
        forgetOtherLogins(command->getCmdOrder());
    }
    const auto found = requestMap_.find(command->getCmdOrder());
    if (found != requestMap_.end()) {
        found->second->setStatus(XJRequest::CMD_RESPOSED());
    }
    return handOnToManagers(command);
}

// An answer to login 7 drops pending logins 5 and 6, so they can no longer time out and be
// reported to the managers; 7 itself stays.
void XJCmdManager::forgetOtherLogins(int32_t answeredOrder) {
    std::erase_if(requestMap_, [answeredOrder](const auto& entry) {
        return entry.first != answeredOrder && entry.second->getCmdCode() == XJCmdCode::CMD_LGN();
    });
}

bool XJCmdManager::handOnToManagers(const std::shared_ptr<XJBaseCommand>& command) {
    bool allHandled = true;
    const auto managers = responses_;  // a manager may register another while it runs
    for (const auto& manager : managers) {
        try {
            // The manager's own result is ignored; only an exception turns the answer to false.
            manager->process(command);
        } catch (const std::exception& exception) {
            XJLog::warningWithTag_andInfo(TAG(), std::string("err on process:") + exception.what());
            allHandled = false;
        }
    }
    return allHandled;
}

void XJCmdManager::run() {
    std::lock_guard guard(lock_);
    const int64_t now = oskit::Clock::current()->monotonicMillis();
    // The orders are copied first because a manager called below may remove requests, which could
    // invalidate an iterator over the map. Each order is therefore looked up again.
    std::vector<int32_t> orders;
    for (const auto& entry : requestMap_) {
        orders.push_back(entry.first);
    }
    std::vector<int32_t> finished;
    for (const int32_t order : orders) {
        const auto found = requestMap_.find(order);
        if (found == requestMap_.end()) {
            continue;
        }
        const auto request = found->second;
        const int64_t status = request->status();
        if (status == XJRequest::CMD_DEFAULT() || status == XJRequest::CMD_SENDFAILED() ||
            status == XJRequest::CMD_RESPOSED()) {
            finished.push_back(order);
        } else if (now - request->sendMonotonicMillis() > TIMEOUT_MILLIS) {
            // A request sent at 1000 ms is still waited for at 16000 and times out at the first
            // scan after that. The managers get the request object itself in place of an answer;
            // marking it failed afterwards lets the next scan erase it instead of reporting it
            // again.
            handOnToManagers(request);
            onCmdSendFailed(request);
        }
    }
    for (const int32_t order : finished) {
        requestMap_.erase(order);
    }
}

// The managers are forgotten too, so they must be registered again before later commands can reach
// them.
void XJCmdManager::reset() {
    std::lock_guard guard(lock_);
    XJLog::infoWithTag_andInfo(XJBaseManager::TAG(), "reset base manager");
    checkTimer_.reset();
    requestMap_.clear();
    responses_.clear();
}
