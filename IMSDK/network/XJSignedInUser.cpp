/*
 * Keeps one process-wide login record behind a mutex and answers questions derived from it.
 * Readers copy the shared pointer under the lock and then work without it, so a login replaced
 * meanwhile does not invalidate what they hold.
 */
#include "IMSDK/network/XJSignedInUser.h"

#include <mutex>

namespace {

struct SignedInUserState {
    std::mutex mutex;
    std::shared_ptr<XJLoginInfo> loginInfo;
};

SignedInUserState& state()
{
    // Allocated once and not deleted, so it stays usable while other static objects are destroyed
    // at exit.
    static auto* instance = new SignedInUserState();
    return *instance;
}

} // namespace

std::shared_ptr<XJLoginInfo> XJSignedInUser::loginInfo()
{
    std::lock_guard lock(state().mutex);
    return state().loginInfo;
}

void XJSignedInUser::setLoginInfo(std::shared_ptr<XJLoginInfo> info)
{
    std::lock_guard lock(state().mutex);
    state().loginInfo = std::move(info);
}

std::optional<std::string> XJSignedInUser::userID()
{
    auto info = loginInfo();
    return info ? info->userID() : std::nullopt;
}

std::optional<std::string> XJSignedInUser::SSID()
{
    auto info = loginInfo();
    return info ? info->SSID() : std::nullopt;
}

std::shared_ptr<XJServerInfo> XJSignedInUser::fileServer()
{
    auto info = loginInfo();
    const std::optional<std::string> loginServer = info ? info->loginServer() : std::nullopt;
    std::shared_ptr<XJServerInfo> chosen;
    if (info) {
        const auto& servers = info->fileServerArray();
        for (const auto& server : servers) {
            // With servers A and B and a login server on B's address, B is chosen; with no match,
            // or no login server, A is.
            if (server && server->ip() && loginServer && *server->ip() == *loginServer) {
                chosen = server;
                break;
            }
        }
        if (!chosen && !servers.empty())
            chosen = servers.front();
    }
    auto ip = chosen ? chosen->ip() : std::nullopt;
    if (!ip || ip->empty())
        ip = loginServer.value_or("");
    const uint64_t port = chosen && chosen->port() != 0 ? chosen->port() : XJServerInfo::DEFAULTPORT_FILE();
    // A new object is built, so the entry in the login info keeps its own empty address or zero
    // port.
    return XJServerInfo::initWithIP_andPort(ip, port);
}

std::string XJSignedInUser::fileHost()
{
    const auto server = fileServer();
    return server->ip().value_or("") + ":" + std::to_string(server->port());
}
