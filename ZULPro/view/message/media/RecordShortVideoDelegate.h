#pragma once
#include <string>

// The chat screen that presented the short-video board: receives the recorded file.
class RecordShortVideoDelegate {
public:
    virtual ~RecordShortVideoDelegate() = default;
    virtual void didFinishRecordingToOutputFilePath(const std::string& path) {}
};
