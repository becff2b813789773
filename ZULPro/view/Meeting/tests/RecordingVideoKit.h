/*
 * Takes the place of the video module in tests and keeps its requests as text in the order they
 * came. A test sets viewResult to choose how the view calls end, runs the code under test and then
 * compares the lines. Camera mute and the delegate are also kept as state, so their getters return
 * what was last set. The getters and the delegate setter add no line.
 */
#pragma once
// A video kit that only writes down what the video areas ask of it, one line a call
// ("play 7/3"), and answers the view calls with a chosen result.
#include <cstdint>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"

class RecordingVideoKit : public TBUIVideoModuleKit {
public:
    // Lines pile up until the test clears them.
    std::vector<std::string> calls;
    // One value answers every bind, unbind, play, stop, resume and pause call until the test
    // changes it.
    uint64_t viewResult = 0;
    bool cameraMuted = false;

    // Matches whole lines only: "play 7" does not find "play 7/3". It tells neither order nor
    // count; for those, compare calls itself.
    bool called(const std::string& line) const
    {
        for (const auto& call : calls) {
            if (call == line) return true;
        }
        return false;
    }
    static std::string at(const char* what, uint16_t uid, int64_t channel)
    {
        return std::string(what) + " " + std::to_string(uid) + "/" + std::to_string(channel);
    }

    void setVideoSrcConfig(uint64_t type) override { calls.push_back("src " + std::to_string(type)); }
    void setVideoCaputreConfig_BitrateType(uint64_t type, uint64_t bitrate) override
    {
        calls.push_back("capture " + std::to_string(type) + "/" + std::to_string(bitrate));
    }
    void setVideoModuleConfig(const std::string& json) override { calls.push_back("config " + json); }
    void switchCamera() override { calls.push_back("switch"); }
    // Capture counts as running whenever the camera is not muted, even if no view was ever bound.
    bool isCaptureRunning() override { return !cameraMuted; }
    bool videoInputDeviceMute() override { return cameraMuted; }
    void setVideoInputDeviceMute(bool mute) override
    {
        cameraMuted = mute;
        calls.push_back(mute ? "camera off" : "camera on");
    }
    uint64_t bindLocalVideoView(const ParentView&) override
    {
        calls.push_back("bind local");
        return viewResult;
    }
    uint64_t unbindLocalVideoView() override
    {
        calls.push_back("unbind local");
        return viewResult;
    }
    // The parent view is left out of the line, so binding to the wrong view does not show here.
    uint64_t bindVideoView_Channel_ParentView(uint16_t uid, int64_t channel, const ParentView&) override
    {
        calls.push_back(at("bind", uid, channel));
        return viewResult;
    }
    uint64_t unbindVideoView_Channel(uint16_t uid, int64_t channel) override
    {
        calls.push_back(at("unbind", uid, channel));
        return viewResult;
    }
    uint64_t playVideo_Channel(uint16_t uid, int64_t channel) override
    {
        calls.push_back(at("play", uid, channel));
        return viewResult;
    }
    uint64_t stopVideo_Channel(uint16_t uid, int64_t channel) override
    {
        calls.push_back(at("stop", uid, channel));
        return viewResult;
    }
    uint64_t resumeVideo_Channel(uint16_t uid, int64_t channel) override
    {
        calls.push_back(at("resume", uid, channel));
        return viewResult;
    }
    uint64_t pauseVideo_Channel(uint16_t uid, int64_t channel) override
    {
        calls.push_back(at("pause", uid, channel));
        return viewResult;
    }
    void setVideoSplitMode(uint32_t mode) override { calls.push_back("split " + std::to_string(mode)); }
    void setScaleType_Channel_ScaleType(uint16_t uid, int64_t channel, uint64_t type) override
    {
        // The type follows the address: uid 7, channel 3 and type 2 give "scale 7/3 2".
        calls.push_back(at("scale", uid, channel) + " " + std::to_string(type));
    }
    TBUIVideoDelegate* tbUIVideoDelegate() const override { return delegate_; }
    void setTbUIVideoDelegate(TBUIVideoDelegate* delegate) override { delegate_ = delegate; }

private:
    // Not owned and never called from here; a test that wants a callback fetches the pointer and
    // calls it.
    TBUIVideoDelegate* delegate_ = nullptr;
};
