#pragma once

#include <cstdint>
#include <any>
#include <optional>
#include <string>

#include "IMSDK/network/XJRequest.h"

// The test login: a login-coded command that no operation of the client sends. It carries no
// account or password of its own: the caller gives every value.
class XJRequestUSR : public XJRequest {
public:
    struct TestLogin {
        std::optional<std::string> account;
        std::optional<std::string> domain;
        std::optional<std::string> password;
        std::optional<std::string> word;
        int64_t firstFlag = 0;
        int64_t secondFlag = 0;
        std::optional<std::string> macAddr;
        std::optional<std::string> opType;
        std::optional<std::string> opData;
    };

    static std::string TAG() { return "XJRequestUSR"; }
    static std::string PROP_MacAddr() { return "MacAddr"; }
    static std::string PROP_OpType() { return "OpType"; }
    static std::string PROP_OpData() { return "OpData"; }

    // The parameter object travels as a TestLogin.
    void createCmd(const std::any& param) override;
};

// The plain class that stands for the test login's reply.
class XJResponseUSR {
public:
    static std::string TAG() { return "XJResponseUSR"; }
};
