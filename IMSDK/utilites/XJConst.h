#pragma once

#include <cstdint>
#include <string>

// Head constants, client platform codes, socket states, event codes and log levels of the
// messaging protocol.
class XJConst {
public:
    static std::string TAG() { return "XJConst"; }

    static constexpr int64_t PLATFORM_UNKNOWN() { return 0; }
    static constexpr int64_t PLATFORM_WINDOWS() { return 1; }
    static constexpr int64_t PLATFORM_MAC() { return 2; }
    static constexpr int64_t PLATFORM_QT() { return 3; }
    static constexpr int64_t PLATFORM_IOS() { return 4; }  // this client's own platform
    static constexpr int64_t PLATFORM_ANDROID() { return 5; }
    static constexpr int64_t PLATFORM_WEB() { return 6; }

    static constexpr int64_t CMD_CODE_USR() { return 8; }   // same code as LGN
    static constexpr int64_t CMD_CODE_LSV() { return 12; }  // same code as LBOUT

    static constexpr int64_t LENGTH_INT() { return 4; }
    static constexpr int64_t LENGTH_SHORT() { return 2; }
    static constexpr int64_t LENGTH_BYTE() { return 1; }

    static constexpr int64_t SOCKET_UNCONNECTED() { return 0; }
    static constexpr int64_t SOCKET_CONNECTED() { return 1; }
    static constexpr int64_t SOCKET_CONNECTING() { return 2; }

    static constexpr int64_t CMD_HEAD_LENGTH() { return 16; }
    static constexpr int64_t CMD_HEAD_PROVER() { return 1; }

    static constexpr int64_t EVENT_LOST_CONNECTION() { return 0; }
    static constexpr int64_t EVENT_CMD_SEND_OK() { return 1; }
    static constexpr int64_t EVENT_CMD_SEND_FAILED() { return 3; }
    static constexpr int64_t EVENT_CMD_RESPONSE() { return 4; }

    // Not to be confused with XJLog::LOG_DEBUG, the logger's on/off switch.
    static constexpr uint64_t LOG_INFO() { return 0; }
    static constexpr uint64_t LOG_DEBUG() { return 1; }
    static constexpr uint64_t LOG_WARNNING() { return 2; }
    static constexpr uint64_t LOG_ERROR() { return 3; }
};
