#pragma once

#include <cstdint>
#include <memory>

class XJAttach;

// Hears how a download goes. Every operation may be left as it is.
class XIFileDldListener {
public:
    virtual ~XIFileDldListener() = default;

    virtual void onDownloading_andPercent(const std::shared_ptr<XJAttach>& attach, double percent) {}
    virtual void onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, int64_t error) {}
    virtual void onDownloadOk(const std::shared_ptr<XJAttach>& attach) {}
};
