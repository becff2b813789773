#pragma once

#include "IMSDK/network/XICmdProcess.h"
#include "IMSDK/network/XIServiceListener.h"
#include "IMSDK/network/XJRequest.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJException.h"
#include "oskit/foundation/MainQueue.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sessiontest {

// A request of any code with the given plain params.
class TestRequest : public XJRequest {
public:
    using Param = std::pair<int16_t, std::vector<std::string>>;

    static std::shared_ptr<TestRequest> make(int16_t code, std::vector<std::string> params = {}) {
        return XJRequest::make<TestRequest>(Param{code, std::move(params)});
    }

    void createCmd(const std::any& param) override {
        const auto& [code, params] = std::any_cast<const Param&>(param);
        setCmdCode(code);
        for (const auto& text : params) setParamString(text);
    }
};

// A manager that records what it is given, in a log shared with the other managers.
class RecordingManager : public XICmdProcess {
public:
    RecordingManager(std::string name, std::vector<std::string>& order) : name_(std::move(name)), order_(order) {}

    bool process(const std::shared_ptr<XJBaseCommand>& command) override {
        commands.push_back(command);
        order_.push_back(name_);
        if (throws) throw XJException::Reason("manager failed");
        return true;
    }

    std::vector<std::shared_ptr<XJBaseCommand>> commands;
    bool throws = false;

private:
    std::string name_;
    std::vector<std::string>& order_;
};

class RecordingConnection : public XIServiceListener {
public:
    void onConnect(bool connected) override { connected ? ++connects : ++refusals; }
    void onLostConnection() override { ++losses; }

    int connects = 0;
    int refusals = 0;
    int losses = 0;
};

// Runs the main loop until the condition holds, bounded in real time (sockets are real). The
// condition may turn true on another thread, so the loop runs in short slices. The bound is loose
// enough for a run under ThreadSanitizer on a loaded machine; a condition that holds ends it at once.
inline bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        oskit::MainQueue::runLoop().runUntil(done, std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace sessiontest
