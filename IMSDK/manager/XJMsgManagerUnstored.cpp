// Received messages the store could not take: fetched again once storing works.

#include "IMSDK/manager/XJMsgManager.h"
#include "IMSDK/model/XJGroupMsgNte.h"
#include "IMSDK/model/XJNomalMsgNte.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"

namespace {

const std::string STORE_AGAIN = "tryStoringAgain";

} // namespace

XJMsgManager::~XJMsgManager()
{
    oskit::MainQueue::cancelAllPerforms(this);
}

// A message not acknowledged stays with the server; without its notice it cannot be acknowledged,
// so it waits for the server to announce it again.
void XJMsgManager::keepUnstored(const std::string& msgID, std::shared_ptr<XJNewMsgNte> notice)
{
    if (const auto kept = msgNtes_.find(msgID); kept != msgNtes_.end())
        notice = kept->second;
    else if (notice)
        msgNtes_[msgID] = notice;  // taken by a transaction that was not committed after all
    if (!notice)
        return;
    OSKIT_LOG_WARN("MSG_KEPT_FOR_STORING_AGAIN:msgID:%s", msgID.c_str());
    unstoredMsgs_.failed(notice, XJSignedInUser::loginInfo());
    if (!oskit::MainQueue::hasPerform(this, STORE_AGAIN))
        oskit::MainQueue::performAfter(this, STORE_AGAIN, STORE_AGAIN_MILLIS, [this] { tryStoringAgain(); });
}

// A message just stored shows that storing works: every message waiting for it is fetched again.
void XJMsgManager::onReceivedMsgKept(const std::string& msgID, bool stored)
{
    unstoredMsgs_.stored(msgID);
    if (!stored)
        return;
    for (const auto& notice : unstoredMsgs_.takeWaiting(XJSignedInUser::loginInfo()))
        fetchAgain(notice);
}

// Without new messages, one waiting message at a time finds out; once one is stored, the rest
// follow it.
void XJMsgManager::tryStoringAgain()
{
    if (!isSignedIn())
        return;
    const auto session = XJSignedInUser::loginInfo();
    if (const auto notice = unstoredMsgs_.takeLongestWaiting(session))
        fetchAgain(notice);
    if (unstoredMsgs_.hasWaiting(session))
        oskit::MainQueue::performAfter(this, STORE_AGAIN, STORE_AGAIN_MILLIS, [this] { tryStoringAgain(); });
}

void XJMsgManager::fetchAgain(const std::shared_ptr<XJNewMsgNte>& notice)
{
    if (auto group = std::dynamic_pointer_cast<XJGroupMsgNte>(notice))
        getMsgByGroupMsgNte(group);
    else
        getMsgByNormalMsgNte(std::dynamic_pointer_cast<XJNomalMsgNte>(notice));
}
