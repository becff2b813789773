/*
 * Turns connection events and commands into console lines, keeping no state and changing nothing
 * it is given.
 */
#include "IMSDK/network/XITmpLogger.h"

#include "IMSDK/network/XJRequest.h"
#include "oskit/foundation/ConsoleLog.h"

void XITmpLogger::onConnect(bool) {
    oskit::ConsoleLog::write("on connect");
}

// Not an override: none of the listener interfaces declares it, so it runs only when called on
// this class directly.
void XITmpLogger::onConnectFailed(const std::string& error) {
    oskit::ConsoleLog::write("Connected failed: " + error);
}

void XITmpLogger::onLostConnection() {
    oskit::ConsoleLog::write("Lost connection");
}

void XITmpLogger::onCmdSendFailed(const std::shared_ptr<XJRequest>&) {
    oskit::ConsoleLog::write("failed to send cmd");
}

void XITmpLogger::onCmdSendOK(const std::shared_ptr<XJRequest>& request) {
    // A null request still gives the line, with empty text after it.
    oskit::ConsoleLog::write("success to send cmd:\n" + (request ? request->description() : std::string()));
}

bool XITmpLogger::process(const std::shared_ptr<XJBaseCommand>& command) {
    oskit::ConsoleLog::write("receive cmd:\n" + (command ? command->description() : std::string()));
    // False reports the command as not handled, since logging does not consume it.
    return false;
}
