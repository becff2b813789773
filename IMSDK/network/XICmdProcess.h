#pragma once

#include <memory>

class XJBaseCommand;

// Consumer of commands: every command received, and every request that timed out.
class XICmdProcess {
public:
    virtual ~XICmdProcess() = default;

    // True: handled.
    virtual bool process(const std::shared_ptr<XJBaseCommand>& command) { return false; }
};
