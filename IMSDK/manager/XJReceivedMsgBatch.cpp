#include "IMSDK/manager/XJReceivedMsgBatch.h"

#include <utility>

#include "IMSDK/databases/XJDataHelper.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"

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
    if (steps_.empty())
        return;
    const auto steps = std::exchange(steps_, {});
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
    for (const auto& then : afterCommit)
        then();
}
