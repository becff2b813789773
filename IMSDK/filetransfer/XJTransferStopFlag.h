#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "IMSDK/filetransfer/DownloadStopFlag.h"
#include "IMSDK/filetransfer/UploadStopFlag.h"

// The stop flag of one transfer: raised once its queue stops everything after the transfer was
// asked for. A transfer asked for later keeps running, and a stop is never undone for the
// transfers it caught, however soon new ones follow.
class XJTransferStopFlag : public UploadStopFlag, public DownloadStopFlag {
public:
    using Generation = std::shared_ptr<const std::atomic<uint64_t>>;

    explicit XJTransferStopFlag(Generation stops) : stops_(std::move(stops)), seen_(stops_->load()) {}

    bool checkFlag() const override { return stops_->load() != seen_; }

private:
    Generation stops_;
    uint64_t seen_;
};
