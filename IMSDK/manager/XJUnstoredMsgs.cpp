/*
 * Holds one entry per message id and moves it between waiting and being fetched. A failure puts
 * the entry back to waiting, either take method marks it as being fetched and hands out its
 * notice, and a stored message leaves the map. Both take methods first drop the entries of other
 * sessions.
 */
#include "IMSDK/manager/XJUnstoredMsgs.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJNewMsgNte.h"
#include "oskit/foundation/Logger.h"

void XJUnstoredMsgs::failed(const Notice& notice, const Session& session)
{
    if (!notice || !notice->msgID() || !session)
        return;
    const std::string& id = *notice->msgID();
    auto [found, added] = msgs_.try_emplace(id);
    Msg& msg = found->second;
    if (added)
        msg.since = ++failuresSoFar_;
    // Only a fetch handed out by takeWaiting counts here; a failed try from takeLongestWaiting
    // leaves the count as it was. The first failure adds the entry with a count of 0, so the third
    // counted failure after it erases the entry.
    if (!added && msg.fetchedAsStoringWorked && ++msg.failures >= MAX_FAILURES) {
        OSKIT_LOG_WARN("MSGSTORE_GIVEN_UP:msgID:%s", id.c_str());
        msgs_.erase(found);
        return;
    }
    msg.notice = notice;
    msg.session = session;
    msg.fetching = false;
    msg.fetchedAsStoringWorked = false;
}

void XJUnstoredMsgs::stored(const std::string& msgID)
{
    msgs_.erase(msgID);
}

std::vector<XJUnstoredMsgs::Notice> XJUnstoredMsgs::takeWaiting(const Session& session)
{
    keepOnly(session);
    std::vector<Notice> waiting;
    for (auto& [id, msg] : msgs_) {
        if (msg.fetching)
            continue;
        msg.fetching = true;
        msg.fetchedAsStoringWorked = true;
        waiting.push_back(msg.notice);
    }
    return waiting;
}

XJUnstoredMsgs::Notice XJUnstoredMsgs::takeLongestWaiting(const Session& session)
{
    keepOnly(session);
    Msg* longest = nullptr;
    for (auto& [id, msg] : msgs_)
        if (!msg.fetching && (!longest || msg.since < longest->since))
            longest = &msg;
    if (!longest)
        return nullptr;
    longest->fetching = true;
    longest->fetchedAsStoringWorked = false;
    return longest->notice;
}

bool XJUnstoredMsgs::hasWaiting(const Session& session) const
{
    // Being const, this can't drop other sessions' entries, so it compares the session of each.
    for (const auto& [id, msg] : msgs_)
        if (!msg.fetching && session && msg.session.lock() == session)
            return true;
    return false;
}

void XJUnstoredMsgs::keepOnly(const Session& session)
{
    // An expired session locks to null and so differs from a live one; a null session clears the
    // map.
    std::erase_if(msgs_, [&](const auto& entry) { return !session || entry.second.session.lock() != session; });
}
