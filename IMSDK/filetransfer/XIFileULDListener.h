#pragma once

#include <cstdint>
#include <memory>

class XJAttach;

// Hears how an upload goes. Every operation may be left as it is.
class XIFileULDListener {
public:
    virtual ~XIFileULDListener() = default;

    virtual void onUploading_andPercent(const std::shared_ptr<XJAttach>& attach, int32_t percent) {}
    virtual void onUploadFailed_withError(const std::shared_ptr<XJAttach>& attach, int64_t error) {}
    virtual void onUploadOk(const std::shared_ptr<XJAttach>& attach) {}
};
