/*
 * Takes one account through sign-in, organisation sync and sign-out on the shared XJIM instance,
 * printing each step. Each step starts or checks something there, then waits a bounded time for
 * the first of a few notifications, whose name decides the result. A failed sign-in is put into
 * words from the notification's details or, when it carries none of use, from the socket's state.
 * The session keeps no state of its own: the steps depend on what XJIM holds, so the sync can only
 * be awaited while that is online.
 */
#include "ZULPro/app/ClientSession.h"

#include <chrono>
#include <cstdio>
#include <map>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJSocketManager.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/service/XJIMClient.h"
#include "ZULPro/app/FirstNotification.h"
#include "ZULPro/app/TerminalText.h"

namespace {

// Sign-out waits with this bound too, so changing it moves both.
constexpr auto signInBound = std::chrono::seconds(20);
constexpr auto syncBound = std::chrono::seconds(20);

}  // namespace

// In words a user reads: which server could not be reached and why, or what the server said.
std::string ClientSession::whyNotSignedIn(const std::optional<oskit::Notification>& outcome, const std::string& server) {
    // Nothing came within the bound. This test must stay first, as the lines below dereference the
    // outcome.
    if (!outcome) return "no answer from " + server;
    if (outcome->name == XJActions::ACTION_LOGIN_FAILED()) return refusal(errorCodeOf(outcome->object), server);
    const auto& network = XJIMClient::getInstance()->getNetwork();
    const std::shared_ptr<XJSocketClient> client = network ? network->socketClient() : nullptr;
    // Asked before the socket error: a server that spoke some other protocol would otherwise be
    // described as unreachable or as having closed the connection.
    if (client && client->readForeignFrame()) return server + " answered, but is not a company server";
    const std::optional<oskit::AsyncSocketError> error = client ? client->lastError() : std::nullopt;
    if (!error) return "cannot reach " + server;
    switch (error->kind) {
    case oskit::AsyncSocketError::Kind::ResolveFailed: return "cannot reach " + server + ": the name does not resolve";
    case oskit::AsyncSocketError::Kind::ConnectFailed:
    case oskit::AsyncSocketError::Kind::ConnectTimeout: return "cannot reach " + server + ": " + error->message;
    // The remaining kinds are worded as a connection that was made and then lost before an answer.
    default: return server + " closed the connection before answering: " + error->message;
    }
}

// What the messaging layer refused to start a sign-in with, in words where the job can tell.
std::string ClientSession::whyNotStarted(int64_t result, const Company& company) {
    // An illegal parameter is blamed on the password only when that is empty; otherwise the bare
    // result number is given.
    if (result == XJIM::ERR_PARAM_ILLEGAL() && company.password.empty()) return "the password is empty";
    return "result " + std::to_string(result);
}

// Codes are compared as text. Any code other than the two below, the empty one included, is
// reported as a refused account or password.
std::string ClientSession::refusal(const std::string& code, const std::string& server) {
    if (code == "-1") return server + " did not answer the sign-in in time (code -1)";
    if (code == "-2") return server + " answered without naming the user (code -2)";
    return "the server refused the account or password (code " + TerminalText::shown(code) + ")";
}

// The pointer form of any_cast gives null instead of throwing, so details of another type, a
// missing key and a code that is not a std::string all end as an empty code.
std::string ClientSession::errorCodeOf(const std::any& details) {
    const auto* values = std::any_cast<std::map<std::string, std::any>>(&details);
    if (!values) return "";
    const auto found = values->find("IMSDK_ERRORCODE");
    if (found == values->end()) return "";
    const auto* code = std::any_cast<std::string>(&found->second);
    return code ? *code : "";
}

bool ClientSession::signIn(const Company& company) {
    std::printf("signing in to %s:%u as %s@%s\n", company.host.c_str(), company.port, company.account.c_str(),
                company.domain.c_str());
    XJIM& im = XJIM::getInstance();
    const int64_t started = im.loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
        company.domain, company.host, company.port, company.account, company.password, "");
    // A sign-in that did not start returns here instead of waiting out the bound for a
    // notification.
    if (started != XJIM::NO_ERR()) {
        std::printf("sign-in refused: %s\n", whyNotStarted(started, company).c_str());
        return false;
    }
    const auto outcome = FirstNotification::first(
        {XJActions::ACTION_LOGIN_OK(), XJActions::ACTION_LOGIN_FAILED(), XJActions::ACTION_CONNECT_FAILED()}, signInBound);
    if (!outcome || outcome->name != XJActions::ACTION_LOGIN_OK()) {
        const std::string server = TerminalText::shown(company.host) + ":" + std::to_string(company.port);
        std::printf("sign-in failed: %s\n", whyNotSignedIn(outcome, server).c_str());
        return false;
    }
    auto info = im.loginInfo();
    std::printf("signed in: user %s (%s), server id %s\n", TerminalText::shown(info->userID().value_or("")).c_str(),
                TerminalText::shown(info->userName().value_or("")).c_str(),
                TerminalText::shown(info->SSID().value_or("")).c_str());
    return true;
}

bool ClientSession::awaitOrganisation() {
    std::printf("syncing the organisation\n");
    // Without this check an offline client would wait the full 20 seconds for a sync.
    if (!XJIM::getInstance().isOnline()) {
        std::printf("organisation: not online\n");
        return false;
    }
    const std::string outcome =
        FirstNotification::await({XJActions::ACITON_GET_ENTIRE_ORG_DONE(), XJActions::ACTION_CONNECT_FAILED()}, syncBound);
    // An empty name means the bound passed; the only other name awaited is the failed connection,
    // hence the two wordings.
    if (outcome != XJActions::ACITON_GET_ENTIRE_ORG_DONE()) {
        std::printf("organisation: %s\n", outcome.empty() ? "no answer" : "connection lost");
        return false;
    }
    std::printf("organisation: %zu units, %zu users stored\n", XJDataHelper::getAllOrg().size(),
                XJDataHelper::getAllUsers().size());
    return true;
}

bool ClientSession::signOut() {
    XJIM::getInstance().logout();
    const bool signedOut =
        FirstNotification::await({XJActions::ACTION_LOGOUT_OK_DONE()}, signInBound) == XJActions::ACTION_LOGOUT_OK_DONE();
    std::printf("%s\n", signedOut ? "signed out" : "sign-out not confirmed");
    return signedOut;
}

void ClientSession::end() {
    XJIM::getInstance().exit();
}
