#pragma once
// Hears the download queue for a layout record. The queue calls on its worker threads and keeps
// its listeners until the result; the relay holds the record weakly and hands each result to it
// on the main thread 20 ms later, so the record is never touched, kept alive or destroyed on a
// worker.

#include <cstdint>
#include <memory>

#include "IMSDK/filetransfer/XIFileDldListener.h"

class ChatCellFrame;

class ChatCellFrameDownloadRelay : public XIFileDldListener {
public:
    static constexpr std::int64_t RESULT_DELAY_MILLIS = 20;

    explicit ChatCellFrameDownloadRelay(std::weak_ptr<ChatCellFrame> record) : record_(std::move(record)) {}

    void onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, std::int64_t error) override;
    void onDownloadOk(const std::shared_ptr<XJAttach>& attach) override;

private:
    std::weak_ptr<ChatCellFrame> record_;
};
