/*
 * Keeps sessions, sign-in, passwords and outboxes, and carries frames between the transport and
 * the command handlers. A request enters through handle, which takes mutex_ and offers it to one
 * dispatcher after another; handlers change the shared maps and put answers in outgoing_ without
 * sending. Once the lock is released, flush sends what was queued, in order. deliver keeps notices
 * in a user's outbox until they are acknowledged or, without an ack, fetched. The waiting
 * functions at the end sleep on changed_ and read the same state under the same mutex.
 */
#include "servers/company/CompanyMessagingServer.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "IMSDK/utilites/XJAES256Cipher.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/RandomBytes.h"
#include "oskit/foundation/Sha256.h"
#include "oskit/foundation/TextCase.h"

namespace {

constexpr int PLATFORM_IOS = 4;
constexpr int PLATFORM_ANDROID = 5;

bool isMobile(int platform) {
    return platform == PLATFORM_IOS || platform == PLATFORM_ANDROID;
}

// A session token, which the sign-in reply carries sealed under the fixed key. Clients keep a
// token only when it is shorter than 32 characters and key their bodies with its first 30, so
// it has exactly 30: how a client pads it then changes nothing.
std::string newToken() {
    // Each byte becomes two hex digits, so 15 bytes give the 30 characters.
    return oskit::HexText::lowercase(oskit::RandomBytes::generate(15));
}

}  // namespace

CompanyMessagingServer::CompanyMessagingServer(const CompanyDirectory& company, uint16_t port)
    : company_(company), documents_(company), users_(company.users), groups_(company.groups), transport_(MessagingServer::Family::IPv4, port) {
    // Both handlers capture this, so the server must stay at its address for as long as the
    // transport may call them.
    transport_.setHandler([this](int connection, const MessagingFrame& request) { handle(connection, request); });
    transport_.setClosedHandler([this](int connection) { closed(connection); });
}

// Read when a sign-in reply is built, so clients already signed in keep what they were told. An
// empty web server or a zero port leaves the matching entries out of the reply.
void CompanyMessagingServer::setAnnouncedServers(std::string webServer, std::string fileHost, uint16_t filePort) {
    std::lock_guard lock(mutex_);
    webServer_ = std::move(webServer);
    fileHost_ = std::move(fileHost);
    filePort_ = filePort;
}

// An empty site means that calls are not offered. The site and password reach clients through
// signInReply, the media server entry there also needing a file port.
void CompanyMessagingServer::setAnnouncedConferenceSite(std::string site, std::string sitePassword) {
    std::lock_guard lock(mutex_);
    conferenceSite_ = std::move(site);
    conferenceSitePassword_ = std::move(sitePassword);
}

// Entry point for each frame. Handlers run under mutex_ and merely queue their output; the sending
// happens in flush, after the block has released the lock.
void CompanyMessagingServer::handle(int connection, const MessagingFrame& request) {
    {
        std::lock_guard lock(mutex_);
        // Indexing creates an empty session for a connection seen for the first time, which counts
        // as signed out. The user is copied because sign-in and sign-out change the session while
        // the request is handled.
        const std::string user = sessions_[connection].user;
        // Session commands go first, since signing in has to work without a user. Anything else
        // from a signed-out connection is refused before the other dispatchers see it.
        if (!dispatchSession(connection, user, request)) {
            if (user.empty()) {
                // The || chain of negated calls stops at the first dispatcher that returns true;
                // ERR_UNSUPPORTED is sent only if all of them pass.
                refuse(connection, request, ERR_REFUSED);
            } else if (!dispatchMessages(connection, user, request) && !dispatchDirectory(connection, user, request) &&
                       !dispatchGroups(connection, user, request) && !dispatchFriends(connection, user, request) &&
                       !dispatchGroupExit(connection, user, request) && !dispatchGroupFlags(connection, user, request) &&
                       !dispatchCalls(connection, user, request)) {
                refuse(connection, request, ERR_UNSUPPORTED);
            }
        }
    }
    flush();
}

void CompanyMessagingServer::closed(int connection) {
    {
        std::lock_guard lock(mutex_);
        const auto found = sessions_.find(connection);
        // A session that signed out or was forced out has an empty user, so its closing announces
        // nothing a second time.
        if (found != sessions_.end() && !found->second.user.empty()) {
            announcePresence(found->second.user, found->second.platform, "0");
        }
        // Erased after the announcement, which still reads the user and platform from this entry.
        sessions_.erase(connection);
        changed_.notify_all();
    }
    flush();
}

// Returns true when the command was dealt with, even if that meant doing nothing, as for a
// keep-alive. A password change without a signed-in user returns false and is then refused by
// handle.
bool CompanyMessagingServer::dispatchSession(int connection, const std::string& user, const MessagingFrame& request) {
    const int16_t code = request.cmdCode;
    if (code == XJCmdCode::CMD_LGN()) {
        signIn(connection, request);
    } else if (code == XJCmdCode::CMD_OUT()) {
        signOut(connection, request);
    } else if (code == XJCmdCode::CMD_CCL()) {
        // Keep-alive: the client reads no answer.
    } else if (code == XJCmdCode::CMD_ACK() || code == XJCmdCode::CMD_GACK()) {
        // The ack id is the first parameter of CMD_ACK and the second of CMD_GACK. No reply is
        // queued for either.
        if (!user.empty()) acknowledge(user, param(request, code == XJCmdCode::CMD_ACK() ? 0 : 1));
    } else if (code == XJCmdCode::CMD_PWD() && !user.empty()) {
        changePassword(connection, user, request);
    } else {
        return false;
    }
    return true;
}

// Checks domain, account and password, then answers, switches the connection to its new key and
// records the session. The parameters are account, domain, platform and the sealed password.
void CompanyMessagingServer::signIn(int connection, const MessagingFrame& request) {
    const std::string account = param(request, 0);
    const std::string domain = param(request, 1);
    // atoi gives 0 for missing or non-numeric text, and 0 is not a mobile platform, so such a
    // client forces nobody out.
    const int platform = std::atoi(param(request, 2).c_str());
    const auto sealed = oskit::Base64::decode(param(request, 3));
    // Bad Base64 and a failed decryption both end as nullopt, which the check below treats like a
    // wrong password.
    const auto password = sealed ? XJAES256Cipher::decrypt(*sealed, transport_.fixedKey()) : std::nullopt;
    const auto* user = company_.userByAccount(account);
    // A single code covers a wrong domain, account or password, so the client cannot tell which it
    // was. The null checks stand before passwordAccepted because both values are dereferenced
    // there.
    if (!oskit::TextCase::equalsIgnoringAsciiCase(domain, company_.domain) || user == nullptr || !password ||
        !passwordAccepted(*user, *password)) {
        refuse(connection, request, ERR_SIGN_IN);
        return;
    }
    const std::string token = newToken();
    MessagingFrame accepted = signInReply(*user, token);
    // signInReply builds a bare frame, so the code and order number that tie it to the request are
    // copied here, as reply does for other answers.
    accepted.cmdCode = request.cmdCode;
    accepted.cmdOrder = request.cmdOrder;
    // The sign-in reply goes out plain; everything after it under the session's token.
    queue(connection, std::move(accepted));
    // An entry with a token carries no frame: flush turns it into a key change. It must stand
    // right after the reply, because the client learns the token from that reply and could not
    // read it under the new key.
    outgoing_.push_back({connection, {}, token});
    // Runs before the session is recorded and skips this connection, so the new session is not
    // sent away itself.
    forceOutOtherSessions(connection, user->id, platform);
    sessions_[connection] = {user->id, platform};
    announcePresence(user->id, platform, "1");
    changed_.notify_all();
}

CompanyMessagingServer::MessagingFrame CompanyMessagingServer::signInReply(const CompanyDirectory::User& user, const std::string& token) const {
    // Keys are written straight into props instead of through notice, so they must already be
    // lower-case here.
    MessagingFrame reply;
    // user id, server id, account, user name, session, server, life time, administrator flag
    reply.params = {user.id, company_.serverId, user.account, user.name, newToken(), "loopback", "0", "0"};
    // Only the sealed form leaves the server; if sealing fails, msgtoken is sent empty.
    const auto sealedToken = XJAES256Cipher::encrypt(token, transport_.fixedKey());
    reply.props = {
        {"stime", now()},
        {"msgencrypt", "1"},
        {"msgtoken", sealedToken ? oskit::Base64::encode(*sealedToken) : std::string()},
        {"appid", "loopback"},
        {"appsecret", company_.appSecretOf(user.id)},
        {"unote", ""},
        {"cflag", std::to_string(company_.featureFlags)},
    };
    if (!webServer_.empty()) reply.props["webserver"] = webServer_;
    // A company with a conference site offers calls and meetings to its people.
    if (!conferenceSite_.empty()) reply.props["video_use"] = "1";
    // A zero port means that no file server was announced, and both file server entries are then
    // left out.
    if (filePort_ != 0) {
        const std::string fileServer = fileHost_ + ":" + std::to_string(filePort_);
        reply.props["fileserver_info"] = fileHost_ + "," + std::to_string(filePort_);
        Json::Value entry(Json::objectValue);
        entry["login_server"] = transport_.host();
        entry["web_server"] = webServer_;
        entry["file_server"] = fileServer;
        entry["server_type"] = 0;
        // The client reads the site from the second item and its password from the third.
        if (!conferenceSite_.empty()) entry["media_server"] = "0;" + conferenceSite_ + ";" + conferenceSitePassword_;
        // The client is given a list, here with a single entry, written as JSON text inside one
        // property.
        Json::Value map(Json::arrayValue);
        map.append(entry);
        reply.props["servermapinfo"] = oskit::JsonText::write(map);
    }
    return reply;
}

void CompanyMessagingServer::forceOutOtherSessions(int connection, const std::string& user, int platform) {
    // One mobile session per account: a new one sends the older ones away.
    if (!isMobile(platform)) return;
    for (auto& [other, session] : sessions_) {
        if (other == connection || session.user != user || !isMobile(session.platform)) continue;
        queue(other, notice(XJCmdCode::CMD_NTE_OUT(), {std::to_string(platform)}, {{"desc", "signed in on another device"}}));
        // The user is cleared but the entry stays, as the connection is still open and erasing
        // would upset the loop. Until it signs in again its requests are refused, and its closing
        // no longer announces the account as signed out.
        session.user.clear();
    }
}

// A digest stored by changePassword replaces the directory's password altogether, so the old one
// stops working after a change.
bool CompanyMessagingServer::passwordAccepted(const CompanyDirectory::User& user, const std::string& password) const {
    const auto changed = changedPasswordDigests_.find(user.id);
    if (changed == changedPasswordDigests_.end()) return CompanyDirectory::passwordMatches(user, password);
    return oskit::HexText::lowercase(oskit::Sha256::digest(password)) == changed->second;
}

// Gives nullopt both for text that is not Base64 and for a failed decryption.
std::optional<std::string> CompanyMessagingServer::sealedPassword(const MessagingFrame& request, const std::string& key) const {
    const auto sealed = oskit::Base64::decode(prop(request, key));
    return sealed ? XJAES256Cipher::decrypt(*sealed, transport_.fixedKey()) : std::nullopt;
}

void CompanyMessagingServer::changePassword(int connection, const std::string& user, const MessagingFrame& request) {
    const auto* account = company_.userById(user);
    const auto current = sealedPassword(request, "oldPwd");
    const auto chosen = sealedPassword(request, "newPwd");
    // The current password is judged before the new one, so a caller who does not know it gets
    // ERR_SIGN_IN whatever the new one looks like.
    if (account == nullptr || !current || !passwordAccepted(*account, *current)) {
        refuse(connection, request, ERR_SIGN_IN);
        return;
    }
    if (!chosen || chosen->empty()) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    // The directory entry stays as it is; passwordAccepted looks here first.
    changedPasswordDigests_[user] = oskit::HexText::lowercase(oskit::Sha256::digest(*chosen));
    reply(connection, request, {param(request, 0)});
}

void CompanyMessagingServer::signOut(int connection, const MessagingFrame& request) {
    reply(connection, request, {});
    // The connection stays open after this and can sign in again. Clearing the user comes after
    // the announcement, which needs it.
    auto& session = sessions_[connection];
    if (!session.user.empty()) announcePresence(session.user, session.platform, "0");
    session.user.clear();
    changed_.notify_all();
}

// Sends the number of waiting notices, then the notices themselves. With three waiting, two of
// them with an ack, the answer is "3", all three are sent and two stay until acknowledged, so
// another fetch sends those two again.
void CompanyMessagingServer::offlineFetch(int connection, const std::string& user, const MessagingFrame& request) {
    auto& outbox = outboxes_[user];
    reply(connection, request, {std::to_string(outbox.size())});
    for (const auto& delivery : outbox) queue(connection, delivery.notice);
    // What needs no acknowledgement has now been delivered.
    outbox.erase(std::remove_if(outbox.begin(), outbox.end(), [](const Delivery& delivery) { return delivery.ack.empty(); }),
                 outbox.end());
    changed_.notify_all();
}

// Ack ids are looked up in this user's outbox alone. An unknown or already used id removes
// nothing, so a repeated acknowledgement does no harm.
void CompanyMessagingServer::acknowledge(const std::string& user, const std::string& ack) {
    auto& outbox = outboxes_[user];
    outbox.erase(std::remove_if(outbox.begin(), outbox.end(), [&](const Delivery& delivery) { return delivery.ack == ack; }),
                 outbox.end());
    changed_.notify_all();
}

// Sends to each open session of the user and decides what to keep for later. Use sendToUser for
// notices that need not survive the user being offline.
void CompanyMessagingServer::deliver(const std::string& user, Delivery delivery) {
    const auto sessions = sessionsOf(user);
    for (const int connection : sessions) queue(connection, delivery.notice);
    // Kept if an acknowledgement is due, even when already sent, or if nobody was there to receive
    // it. The move comes last because the loop above still copies the notice.
    if (!delivery.ack.empty() || sessions.empty()) outboxes_[user].push_back(std::move(delivery));
    changed_.notify_all();
}

void CompanyMessagingServer::sendToUser(const std::string& user, const MessagingFrame& frame, int exceptConnection) {
    for (const int connection : sessionsOf(user)) {
        if (connection != exceptConnection) queue(connection, frame);
    }
}

// Signed-out connections hold an empty user and so match no real id. The caller must hold mutex_.
std::vector<int> CompanyMessagingServer::sessionsOf(const std::string& user) const {
    std::vector<int> connections;
    for (const auto& [connection, session] : sessions_) {
        if (session.user == user) connections.push_back(connection);
    }
    return connections;
}

std::string CompanyMessagingServer::nextAck() {
    return "a" + std::to_string(++lastAck_);
}

void CompanyMessagingServer::queue(int connection, MessagingFrame frame) {
    // Appends under the caller's lock; nothing leaves until flush, and the order of these calls is
    // the order of sending. The nullopt marks an ordinary frame, not a key change.
    outgoing_.push_back({connection, std::move(frame), std::nullopt});
}

void CompanyMessagingServer::flush() {
    // Held from the swap to the last send, so two threads flushing at once cannot mix their
    // batches or overtake each other. It is taken before mutex_, so flush must not be called with
    // mutex_ held.
    std::lock_guard sending(sendMutex_);
    std::vector<Outgoing> batch;
    {
        std::lock_guard lock(mutex_);
        // Takes the whole queue in one step, so mutex_ is free again during the sending and
        // handlers can go on queueing.
        batch.swap(outgoing_);
    }
    for (auto& item : batch) {
        if (item.sessionToken) {
            transport_.setConnectionKey(item.connection, item.sessionToken, 1);
        } else {
            transport_.sendFrameTo(item.connection, std::move(item.frame));
        }
    }
}

void CompanyMessagingServer::reply(int connection, const MessagingFrame& request, std::vector<std::string> params,
                                   std::map<std::string, std::string> props, std::string content) {
    MessagingFrame frame = notice(request.cmdCode, std::move(params), std::move(props), std::move(content));
    // The request's order number is what lets the client match this answer to its question.
    frame.cmdOrder = request.cmdOrder;
    queue(connection, std::move(frame));
}

void CompanyMessagingServer::refuse(int connection, const MessagingFrame& request, const std::string& code) {
    MessagingFrame frame = notice(request.cmdCode, {code});
    frame.cmdOrder = request.cmdOrder;
    // Marks the frame as a failure; the error code is its one parameter.
    frame.cmdStatus = 1;
    queue(connection, std::move(frame));
}

CompanyMessagingServer::MessagingFrame CompanyMessagingServer::notice(int16_t code, std::vector<std::string> params,
                                              std::map<std::string, std::string> props, std::string content) {
    MessagingFrame frame;
    frame.cmdCode = code;
    frame.params = std::move(params);
    // Keys are lower-cased so that valueOf can find them however callers spell them: "DataPath"
    // goes out as "datapath".
    for (auto& [key, value] : props) frame.props[oskit::TextCase::asciiLowercase(key)] = std::move(value);
    frame.content = std::move(content);
    return frame;
}

std::string CompanyMessagingServer::now() {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // Clients read this text as UTC to take their clock's difference from the server's.
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    // The text is 19 characters plus the closing null, which fits the 32 bytes.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

// Microseconds since the epoch as decimal digits, finer than the whole seconds of now(), which
// serves for dates shown as text.
std::string CompanyMessagingServer::messageDate() {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return std::to_string(micros.count());
}

// Lower-cases the key it is asked for but not those in the map, so it works on maps whose keys are
// lower-case already. A missing key gives an empty string.
std::string CompanyMessagingServer::valueOf(const std::map<std::string, std::string>& props, const std::string& key) {
    const auto found = props.find(oskit::TextCase::asciiLowercase(key));
    return found == props.end() ? std::string() : found->second;
}

// A missing parameter reads as empty, so handlers need no length check of their own.
std::string CompanyMessagingServer::param(const MessagingFrame& frame, std::size_t index) {
    return index < frame.params.size() ? frame.params[index] : std::string();
}

std::string CompanyMessagingServer::nameOf(const std::string& user) const {
    const auto* found = company_.userById(user);
    return found ? found->name : std::string();
}

// For callers outside the request path: it locks mutex_ itself, so a handler must not call it. The
// count includes notices already sent but not yet acknowledged.
std::size_t CompanyMessagingServer::pendingFor(const std::string& user) const {
    std::lock_guard lock(mutex_);
    const auto found = outboxes_.find(oskit::TextCase::lowercase(user));
    return found == outboxes_.end() ? 0 : found->second.size();
}

// A set, so a message with several waiting notices appears once and the result can be smaller than
// pendingFor.
std::set<std::string> CompanyMessagingServer::pendingMessageIdsFor(const std::string& user) const {
    std::lock_guard lock(mutex_);
    std::set<std::string> ids;
    const auto found = outboxes_.find(oskit::TextCase::lowercase(user));
    if (found == outboxes_.end()) return ids;
    for (const auto& delivery : found->second) {
        if (!delivery.messageId.empty()) ids.insert(delivery.messageId);
    }
    return ids;
}

bool CompanyMessagingServer::waitForPendingAtMost(const std::string& user, std::size_t count, int boundMs) const {
    std::unique_lock lock(mutex_);
    const std::string key = oskit::TextCase::lowercase(user);
    // The condition is tested before the first wait, so a call returns true at once if it already
    // holds, and false if boundMs passes first. A user without an outbox counts as having nothing
    // pending.
    return changed_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] {
        const auto found = outboxes_.find(key);
        return found == outboxes_.end() || found->second.size() <= count;
    });
}

int CompanyMessagingServer::signedInSessions(const std::string& user) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(sessionsOf(oskit::TextCase::lowercase(user)).size());
}

// Waits for at least this many sessions, not exactly this many, and returns false when the time
// runs out.
bool CompanyMessagingServer::waitForSignedIn(const std::string& user, int sessions, int boundMs) const {
    std::unique_lock lock(mutex_);
    const std::string key = oskit::TextCase::lowercase(user);
    return changed_.wait_for(lock, std::chrono::milliseconds(boundMs),
                             [&] { return static_cast<int>(sessionsOf(key).size()) >= sessions; });
}
