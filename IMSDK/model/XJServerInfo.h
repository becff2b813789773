/*
 * Pairs a server address with its port and names the default ports for login and file service.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/XJRecordField.h"

// A host name or address with a port.
class XJServerInfo {
public:
    static std::string TAG() { return "XJServerInfo"; }

    // The defaults are not applied here: a new record has port 0 until one is set.
    static constexpr int64_t DEFAULTPORT_LOGIN() { return 6061; }
    static constexpr int64_t DEFAULTPORT_FILE() { return 6667; }

    static std::shared_ptr<XJServerInfo> initWithIP_andPort(std::optional<std::string> ip,
                                                            uint64_t port);

    XJ_TEXT(ip, setIp)
    XJ_FIELD(uint64_t, port, setPort)
};
