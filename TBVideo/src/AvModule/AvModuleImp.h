#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "TBVideo/src/AvModule/IAvModule.h"

class CPlayChannel;
class CVideoCaptureChannel;

// The video engine behind the conference video module: capture channels keyed by their
// configuration's Id, play channels keyed by the ids it hands out.
class AvModuleImp : public IAvModule {
public:
    explicit AvModuleImp(IAvModuleSink* sink);
    // Destroys the play channels, then stops and destroys the capture channels.
    ~AvModuleImp() override;
    AvModuleImp(const AvModuleImp&) = delete;
    AvModuleImp& operator=(const AvModuleImp&) = delete;

    void SetSink(IAvModuleSink* sink) override;
    void Prepare() override {}
    bool ConfigureVideoSource(_VideoSrcConfigure source) override;
    bool InputCaptureVideoData(const std::uint8_t* data, std::int32_t length) override;
    bool StartVideoCapture(const _CapVideoConfigure* config) override;
    std::int32_t UpdateEncodeParam(std::int32_t unused, const _CapVideoConfigure* config) override;
    void InputPeerStatistics(std::int32_t channelId, const _PeerStatistics* statistics) override;
    void StopVideoCapture(std::int32_t channelId) override;
    bool IsAudioCaptureAvailable() override { return m_audio; }
    bool IsAudioPlayAvailable() override { return m_audio; }
    void ConfigureAudio() override {}
    bool CreatePlayChannel(std::int32_t a, std::int32_t b, std::int32_t streamType, std::int32_t codecType,
                           std::int32_t* playChannelId, bool c) override;
    void SetPlayWindow(std::int32_t playChannelId, AvWindow window, std::int32_t b, std::int32_t c) override;
    bool InputPlayVideoData(std::int32_t playChannelId, const std::uint8_t* data, std::int32_t length, std::int32_t x,
                            std::int32_t y) override;
    void DestroyPlayChannel(std::int32_t playChannelId) override;
    bool StartAudioCapture() override { return m_audio; }
    bool IsAudioCaptureRunning() override { return m_audio; }
    bool StopAudioCapture() override { return true; }
    bool StartAudioPlay() override { return false; }
    void StopAudioPlay() override {}
    void ForwardAudioCaptureData(const std::uint8_t* data, std::int32_t length) override;
    const char* ForwardAvModuleLog(const char* line) override;

    // Blocks until every capture round and statistics report due at the clock's present time has
    // run: with a virtual clock, what moving the time made due.
    void WaitUntilCaughtUp();

private:
    std::atomic<IAvModuleSink*> m_sink;  // SetSink may come from any caller's thread
    const bool m_audio = false;  // this engine carries no audio
    std::recursive_mutex m_captureLock;
    _VideoSrcConfigure m_source;
    bool m_sourceConfigured = false;
    std::map<std::int32_t, std::unique_ptr<CVideoCaptureChannel>> m_captureChannels;
    std::recursive_mutex m_playLock;
    std::int32_t m_nextPlayChannelId = 1;
    std::map<std::int32_t, std::unique_ptr<CPlayChannel>> m_playChannels;
};
