// Sends cut off by the end of an earlier run: nothing else moves a message on from "sending"
// once the reply or time-out that would have done it died with that run.

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/manager/XJMsgManager.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJMessage.h"

namespace {

// Attachment states of an upload: made and not yet finished, and failed (which may be sent again).
constexpr int64_t UPLOAD_UNFINISHED = 5;
constexpr int64_t UPLOAD_FAILED = 4;

// A file whose upload was cut off is offered for upload again; the upload then goes on from
// what the file server holds.
void letUploadStartAgain(const std::string& msgID)
{
    for (const auto& attach : XJDataHelper::getAttachs(msgID)) {
        if (attach->status() != UPLOAD_UNFINISHED)
            continue;
        attach->setStatus(UPLOAD_FAILED);
        XJDataHelper::updateAttach(*attach);
    }
}

} // namespace

void XJMsgManager::failSendsCutOff(const std::set<std::string>& uploadingMsgIDs)
{
    const auto awaited = awaitedSendIDs();
    const auto leftSending = [&](const std::string& id) {
        return awaited.count(id) == 0 && uploadingMsgIDs.count(id) == 0;
    };
    for (const bool group : {false, true}) {
        const auto ids = group ? XJDataHelper::getOutgoingGMsgIDsWithState(XJMessage::MSG_STATUS_DEFAULT())
                               : XJDataHelper::getOutgoingNormalMsgIDsWithState(XJMessage::MSG_STATUS_DEFAULT());
        for (const auto& id : ids) {
            if (!leftSending(id))
                continue;
            letUploadStartAgain(id);
            if (auto msg = storedSentMsg(id, group))
                onSendFailed(msg);
        }
    }
}
