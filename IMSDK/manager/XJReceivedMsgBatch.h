#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

// Fetched messages that arrive together are stored in few transactions: every commit waits for
// the disk, and a commit per message made an offline burst crawl. Each message is stored by a
// step run inside the transaction; what the step answers (the acknowledgement, the report) runs
// once the transaction has committed, so the server hears of a message only when it is stored.
// A message that was not stored after all (its step answered nothing, or its transaction could
// not be begun or committed) gets what was added with it for that case instead.
// The batch is stored on the next turn of the main queue, or earlier when its owner needs the
// store up to date. Main queue only.
class XJReceivedMsgBatch : public std::enable_shared_from_this<XJReceivedMsgBatch> {
public:
    using AfterCommit = std::function<void()>;
    // Stores one message; answers what is to follow its commit, or nothing when it was not stored.
    using Step = std::function<AfterCommit()>;

    void add(Step step, AfterCommit ifNotStored = nullptr);
    // Runs the steps added so far, a few hundred to a transaction, each transaction followed by
    // what follows its steps, in their order, and then by what follows those not stored.
    void store();
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        Step step;
        AfterCommit ifNotStored;
    };
    static void storeTogether(std::span<const Entry> entries);

    std::vector<Entry> entries_;
    bool scheduled_ = false;
};
