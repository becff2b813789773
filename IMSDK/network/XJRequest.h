#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "IMSDK/network/XJBaseCommand.h"

// An outgoing command with its sequence number and send state. Every request class fills its
// code and body in createCmd; build one with XJRequest::make<Class>(param) so that the sequence
// number is drawn before the body is filled.
class XJRequest : public XJBaseCommand {
public:
    static constexpr int64_t CMD_DEFAULT() { return 0; }
    static constexpr int64_t CMD_SENDING() { return 1; }
    static constexpr int64_t CMD_SENDOK() { return 2; }
    static constexpr int64_t CMD_SENDFAILED() { return 3; }
    static constexpr int64_t CMD_RESPOSED() { return 4; }

    static std::string TAG() { return "XJRequest"; }

    // The process-wide sequence: 0 first, then 1, 2, ...; safe from any thread; after
    // 2147483647 it goes on at -2147483648.
    static int32_t createCmdOrder();

    // Draws the sequence number, then createCmd with the parameter object (none: an empty any).
    void initWithParam(const std::any& param);
    // Overridden by every request class; the base throws XJException.
    virtual void createCmd(const std::any& param);

    template <class Request, class... Args>
    static std::shared_ptr<Request> make(const std::any& param = {}, Args&&... args) {
        auto request = std::make_shared<Request>(std::forward<Args>(args)...);
        request->initWithParam(param);
        return request;
    }

    // Wall-clock milliseconds since 1970 at queueing; 0 until then.
    double sendTime() const { return sendTime_; }
    void setSendTime(double millis) { sendTime_ = millis; }
    // Monotonic milliseconds at queueing: the request's age for its time-out, immune to clock steps.
    int64_t sendMonotonicMillis() const { return sendMonotonicMillis_; }
    void setSendMonotonicMillis(int64_t millis) { sendMonotonicMillis_ = millis; }
    int64_t status() const { return status_; }
    void setStatus(int64_t status) { status_ = status; }

private:
    double sendTime_ = 0;
    int64_t sendMonotonicMillis_ = 0;
    int64_t status_ = CMD_DEFAULT();
};
