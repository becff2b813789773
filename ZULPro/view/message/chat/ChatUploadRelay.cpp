/*
 * Turns upload callbacks into notifications posted through the main queue, so observers run there
 * whichever thread reports. A failure also hands the message id to `onFailed_`, after a delay.
 */
#include "ZULPro/view/message/chat/ChatUploadRelay.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"

namespace {

void postOnMain(const std::string& name, std::any object)
{
    oskit::MainQueue::async([name, object = std::move(object)] {
        oskit::NotificationCenter::defaultCenter().post(name, object);
    });
}

}  // namespace

void ChatUploadRelay::onUploading_andPercent(const std::shared_ptr<XJAttach>& attach, std::int32_t percent)
{
    postOnMain(AttachCell_iPhone::UPLOAD_PROGRESS(),
               AttachCell_iPhone::Report{{"progress", static_cast<int>(percent)}, {"attach", attach}});
}

void ChatUploadRelay::onUploadFailed_withError(const std::shared_ptr<XJAttach>& attach, std::int64_t error)
{
    postOnMain(AttachCell_iPhone::UPLOAD_FAILED(), AttachCell_iPhone::Report{{"error", error}, {"attach", attach}});
    if (!onFailed_ || !attach) return;
    // Handler and id are captured by value, so the call doesn't need the relay to be alive; an
    // unset id arrives as an empty string.
    oskit::MainQueue::async([onFailed = onFailed_, messageID = attach->msgID().value_or("")] {
        oskit::MainQueue::asyncAfter(FAILED_STATE_DELAY_MS, [onFailed, messageID] { onFailed(messageID); });
    });
}

void ChatUploadRelay::onUploadOk(const std::shared_ptr<XJAttach>& attach)
{
    // Observers get the bare `std::shared_ptr<XJAttach>` here, not a `Report`, so their `any_cast`
    // must differ.
    postOnMain(AttachCell_iPhone::UPLOAD_OK(), attach);
}
