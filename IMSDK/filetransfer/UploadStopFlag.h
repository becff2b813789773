#pragma once

// Asked by an upload before every packet: true when it is to stop.
class UploadStopFlag {
public:
    virtual ~UploadStopFlag() = default;
    virtual bool checkFlag() const = 0;
};
