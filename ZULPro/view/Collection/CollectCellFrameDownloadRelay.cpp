/*
 * Passes each download result on to the layout record through the foreground queue, 20
 * milliseconds later, provided the record still exists by then.
 */
#include "ZULPro/view/Collection/CollectCellFrameDownloadRelay.h"

#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "oskit/board/ForegroundQueue.h"

void CollectCellFrameDownloadRelay::onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, std::int64_t error)
{
    // The lambda copies the weak pointer and not this, so a waiting task outlives the relay
    // without harm.
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MILLIS, [record = record_, attach, error] {
        if (auto heard = record.lock()) heard->onDownloadFailed_andError(attach, error);
    });
}

void CollectCellFrameDownloadRelay::onDownloadOk(const std::shared_ptr<XJAttach>& attach)
{
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MILLIS, [record = record_, attach] {
        if (auto heard = record.lock()) heard->onDownloadOk(attach);
    });
}
