#pragma once

#include <string>

namespace oskit {

// Why a connection of an AsyncSocket ended. Our own disconnect() carries no error.
struct AsyncSocketError {
    enum class Kind { ResolveFailed, ConnectFailed, ConnectTimeout, ReadTimeout, WriteTimeout, ClosedByPeer, IoFailed };

    Kind kind;
    int systemError = 0;  // errno where the system reported one
    std::string message;
};

}  // namespace oskit
