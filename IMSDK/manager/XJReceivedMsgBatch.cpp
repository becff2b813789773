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

void XJReceivedMsgBatch::add(Step step)
{
    steps_.push_back(std::move(step));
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
    const auto steps = std::exchange(steps_, {});
    for (std::size_t first = 0; first < steps.size(); first += MESSAGES_PER_TRANSACTION) {
        const std::size_t count = std::min(MESSAGES_PER_TRANSACTION, steps.size() - first);
        storeTogether(std::span<const Step>(steps).subspan(first, count));
    }
}

void XJReceivedMsgBatch::storeTogether(std::span<const Step> steps)
{
    std::vector<AfterCommit> afterCommit;
    const bool committed = XJDataHelper::runInTransaction([&] {
        afterCommit.clear();
        for (const auto& step : steps)
            if (auto then = step())
                afterCommit.push_back(std::move(then));
        return true;
    });
    if (!committed) {
        // Nothing was acknowledged: the server offers these messages again.
        OSKIT_LOG_ERROR("MSGBATCH_STORE_FAILED:count:%zu", steps.size());
        return;
    }
    // The acknowledgements of a transaction leave together.
    const oskit::AsyncSocket::WriteBatch acknowledgements;
    for (const auto& then : afterCommit)
        then();
}
