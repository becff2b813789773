#pragma once

// Asked by a download after every block: true when it is to stop.
class DownloadStopFlag {
public:
    virtual ~DownloadStopFlag() = default;
    virtual bool checkFlag() const = 0;
};
