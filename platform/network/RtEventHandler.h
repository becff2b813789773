#pragma once
// What transports, acceptors, connectors and UDP endpoints implement to be driven by a reactor.
// OnInput and OnOutput answer 0 when handled, -2 when nothing more can be done now, anything
// else for a failure, after which the reactor removes the handler and calls OnClose.

#include "platform/network/RtDefines.h"

#include <cstdint>

class IRtEventHandler {
public:
    using MASK = int64_t;
    enum : MASK {
        NULL_MASK = 0,
        ACCEPT_MASK = 1 << 0,
        CONNECT_MASK = 1 << 1,
        READ_MASK = 1 << 2,
        WRITE_MASK = 1 << 3,
        ALL_EVENTS_MASK = 0x3f,
        ONCLOSE_MASK = 0x40,
        CLOSE_MASK = 0x80,
        EVENTQUEUE_MASK = 0x100,
    };

    virtual RT_HANDLE GetHandle() const = 0;
    virtual int OnInput(RT_HANDLE aFd);
    virtual int OnOutput(RT_HANDLE aFd);
    virtual int OnException(RT_HANDLE aFd);
    virtual int OnClose(RT_HANDLE aFd, MASK aMask);
    virtual ~IRtEventHandler() = default;
};
