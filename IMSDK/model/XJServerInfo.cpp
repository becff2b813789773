/*
 * Creates a shared server record from an address and a port, storing both unchecked; an absent
 * address stays absent.
 */
#include "IMSDK/model/XJServerInfo.h"

std::shared_ptr<XJServerInfo> XJServerInfo::initWithIP_andPort(std::optional<std::string> ip,
                                                               uint64_t port)
{
    auto server = std::make_shared<XJServerInfo>();
    server->setIp(std::move(ip));
    server->setPort(port);
    return server;
}
