#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

// Fetched messages that arrive together are stored in few transactions: every commit waits for
// the disk, and a commit per message made an offline burst crawl. Each message is stored by a
// step run inside the transaction; what the step answers (the acknowledgement, the report) runs
// once the transaction has committed, so the server hears of a message only when it is stored.
// The batch is stored on the next turn of the main queue, or earlier when its owner needs the
// store up to date. Main queue only.
class XJReceivedMsgBatch : public std::enable_shared_from_this<XJReceivedMsgBatch> {
public:
    using AfterCommit = std::function<void()>;
    // Stores one message; answers what is to follow its commit, or nothing.
    using Step = std::function<AfterCommit()>;

    void add(Step step);
    // Runs the steps added so far, a few hundred to a transaction, each transaction followed by
    // what follows its steps, in their order.
    void store();
    bool empty() const { return steps_.empty(); }

private:
    static void storeTogether(std::span<const Step> steps);

    std::vector<Step> steps_;
    bool scheduled_ = false;
};
