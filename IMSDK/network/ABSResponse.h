#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/network/XJBaseCommand.h"

// Base of every reply and notice parser. Build one with ABSResponse::make<Parser>(command):
// the common fields are set before the parser's transResponse reads its own.
class ABSResponse {
public:
    ABSResponse() = default;
    virtual ~ABSResponse() = default;

    static std::string TAG() { return "ABSResponse"; }
    static std::string ACK() { return "ack"; }

    void initWithResponse(const XJBaseCommand& command);
    // Overridden by every parser; the base throws XJException.
    virtual void transResponse(const XJBaseCommand& command);

    template <class Parser>
    static std::shared_ptr<Parser> make(const XJBaseCommand& command) {
        auto parser = std::make_shared<Parser>();
        parser->initWithResponse(command);
        return parser;
    }

    bool isCorrect() const { return isCorrect_; }
    const std::optional<std::string>& errorCode() const { return errorCode_; }
    void setErrorCode(std::optional<std::string> code) { errorCode_ = std::move(code); }
    const std::optional<std::string>& ack() const { return ack_; }
    void setAck(std::optional<std::string> ack) { ack_ = std::move(ack); }
    const std::optional<std::string>& ackPraram() const { return ackPraram_; }
    void setAckPraram(std::optional<std::string> value) { ackPraram_ = std::move(value); }

private:
    bool isCorrect_ = false;
    std::optional<std::string> errorCode_ = "0";
    std::optional<std::string> ack_;
    std::optional<std::string> ackPraram_;
};
