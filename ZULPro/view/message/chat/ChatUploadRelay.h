#pragma once
// Passes the upload queue's reports on as the attachment cell's notifications. The queue reports
// on its worker threads; the observers are the rows' models and cells, which live on the main
// thread, so every report is posted from the main queue, never from the reporting thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "IMSDK/filetransfer/XIFileULDListener.h"

class ChatUploadRelay : public XIFileULDListener {
public:
    // Told, on the main queue a moment after the failure is posted, the id of the message whose
    // upload failed.
    using FailedHandler = std::function<void(const std::string& messageID)>;
    static constexpr std::int64_t FAILED_STATE_DELAY_MS = 2;

    explicit ChatUploadRelay(FailedHandler onFailed = {}) : onFailed_(std::move(onFailed)) {}

    void onUploading_andPercent(const std::shared_ptr<XJAttach>& attach, std::int32_t percent) override;
    void onUploadFailed_withError(const std::shared_ptr<XJAttach>& attach, std::int64_t error) override;
    void onUploadOk(const std::shared_ptr<XJAttach>& attach) override;

private:
    FailedHandler onFailed_;
};
