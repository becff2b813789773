#pragma once

#include <exception>
#include <string>

// The messaging layer's one exception type: malformed command data and programming errors.
class XJException : public std::exception {
public:
    explicit XJException(std::string reason) : reason_(std::move(reason)) {}

    static std::string TAG() { return "XJException"; }

    // Same as the constructor; the caller throws the result.
    static XJException initWithReason(std::string reason) { return XJException(std::move(reason)); }
    static XJException Reason(std::string reason) { return XJException(std::move(reason)); }

    std::string name() const { return "XJException"; }
    const std::string& reason() const { return reason_; }
    const char* what() const noexcept override { return reason_.c_str(); }

private:
    std::string reason_;
};
