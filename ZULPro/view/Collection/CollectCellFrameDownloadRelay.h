#pragma once
// Hears the download queue for one favourite's layout record without keeping the record alive:
// the queue holds its listeners, the favourites list holds the records. A report crosses to the
// main thread before anything of the record is read.
#include <cstdint>
#include <memory>

#include "IMSDK/filetransfer/XIFileDldListener.h"

class CollectCellFrame;

class CollectCellFrameDownloadRelay : public XIFileDldListener {
public:
    static constexpr std::int64_t RESULT_DELAY_MILLIS = 20;

    explicit CollectCellFrameDownloadRelay(std::weak_ptr<CollectCellFrame> record) : record_(std::move(record)) {}

    void onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, std::int64_t error) override;
    void onDownloadOk(const std::shared_ptr<XJAttach>& attach) override;

private:
    std::weak_ptr<CollectCellFrame> record_;
};
