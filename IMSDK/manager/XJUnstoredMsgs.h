#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class XJLoginInfo;
class XJNewMsgNte;

// The received messages the store could not take (a full disk), by the notices they came with.
// The server keeps a message until it is acknowledged, and only stored ones are, so each is
// fetched again once storing works. A message is either waiting for that or being fetched. One
// that fails again right after storing was seen to work is likely the trouble itself: after
// MAX_FAILURES such failures it waits for the next sign-in, which announces it again. So does
// every message of an earlier session. Main queue only.
class XJUnstoredMsgs {
public:
    using Notice = std::shared_ptr<XJNewMsgNte>;
    using Session = std::shared_ptr<XJLoginInfo>;

    static constexpr int MAX_FAILURES = 3;

    // The message of the notice was not stored in the session.
    void failed(const Notice& notice, const Session& session);
    // The message is stored now, or was never to be kept.
    void stored(const std::string& msgID);

    // Storing works: every waiting message of the session, now being fetched.
    std::vector<Notice> takeWaiting(const Session& session);
    // A try whether storing works: the longest waiting message of the session, now being fetched.
    Notice takeLongestWaiting(const Session& session);
    // Whether a message of the session waits.
    bool hasWaiting(const Session& session) const;
    std::size_t size() const { return msgs_.size(); }

private:
    struct Msg {
        Notice notice;
        std::weak_ptr<XJLoginInfo> session;
        uint64_t since = 0;  // order of the first failure
        int failures = 0;    // right after storing worked
        bool fetching = false;
        bool fetchedAsStoringWorked = false;
    };
    // Forgets the messages of other sessions.
    void keepOnly(const Session& session);

    std::map<std::string, Msg> msgs_;
    uint64_t failuresSoFar_ = 0;
};
