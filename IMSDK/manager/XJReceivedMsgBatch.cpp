#include "IMSDK/manager/XJReceivedMsgBatch.h"

#include <algorithm>
#include <utility>

#include "IMSDK/databases/XJDataHelper.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/net/AsyncSocket.h"

namespace {

// Messages stored in one transaction at most. Now and then one message's savepoint outgrows the
// journal the store keeps in memory, and every later savepoint of that transaction then journals
// to a temporary file. A burst of 10,000 stored in three transactions made some 80,000 writes to
// it; transactions of this size bound that to their rest.
constexpr std::size_t MESSAGES_PER_TRANSACTION = 200;

} // namespace

void XJReceivedMsgBatch::add(Step step, AfterCommit ifNotStored)
{
    entries_.push_back({std::move(step), std::move(ifNotStored)});
    if (scheduled_)
        return;
    scheduled_ = true;
    // Every frame the socket has read by now is handled before this runs.
    oskit::MainQueue::async([weakSelf = weak_from_this()] {
        if (const auto self = weakSelf.lock()) {
            self->scheduled_ = false;
            self->store();
        }
    });
}

void XJReceivedMsgBatch::store()
{
    const auto entries = std::exchange(entries_, {});
    for (std::size_t first = 0; first < entries.size(); first += MESSAGES_PER_TRANSACTION) {
        const std::size_t count = std::min(MESSAGES_PER_TRANSACTION, entries.size() - first);
        storeTogether(std::span<const Entry>(entries).subspan(first, count));
    }
}

void XJReceivedMsgBatch::storeTogether(std::span<const Entry> entries)
{
    std::vector<AfterCommit> afterCommit(entries.size());
    const bool committed = XJDataHelper::runInTransaction([&] {
        for (std::size_t i = 0; i < entries.size(); ++i)
            afterCommit[i] = entries[i].step();
        return true;
    });
    if (!committed) {
        // Nothing was acknowledged: the server offers these messages again.
        OSKIT_LOG_ERROR("MSGBATCH_STORE_FAILED:count:%zu", entries.size());
        afterCommit.assign(entries.size(), nullptr);
    }
    {
        // The acknowledgements of a transaction leave together.
        const oskit::AsyncSocket::WriteBatch acknowledgements;
        for (const auto& then : afterCommit)
            if (then)
                then();
    }
    // After what the stored ones tell: a message stored in the same transaction says nothing
    // about whether the store can take one that just failed.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!afterCommit[i] && entries[i].ifNotStored)
            entries[i].ifNotStored();
}
