#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TBVideo/src/AvModule/AvModuleTypes.h"
#include "TBVideo/src/Base/CTbLogFile.h"
#include "TBVideo/src/Muxer/ITbStreamMuxer.h"

class CBitrateAdjusting;
class CDynamicFifo;
class CH264Encoder;
class CMuxerImp;
class CTbImageConverter;
class IAvModuleSink;
struct H264EncoderConfig;

namespace oskit {
class PeriodicThread;
}

// One send channel of the video engine. The caller hands in camera pictures; the channel's own
// thread takes the latest one at the configured frame rate, converts it to I420 at the capture size,
// turns it when asked, encodes it and hands the frame (or its transport packets) to the sink.
// With an encoded source the data passes through untouched.
class CVideoCaptureChannel : public ITbStreamMuxerSink {
public:
    // Largest side of a picture the channel accepts; sides must be even, as I420 needs.
    static constexpr std::int32_t kMaxPictureSide = 4096;
    static constexpr std::int32_t kPassThroughBufferBytes = 1'000'000;
    // Encoded items waiting in pass-through mode; the oldest goes when a new one finds the queue full.
    static constexpr std::int32_t kPassThroughQueueItems = 32;
    static constexpr std::int64_t kPassThroughPeriodMicros = 10'000;
    // The name under which a new picture's wait for the frame-rate tick is counted (TimerWaits).
    static constexpr const char* kCaptureTickWaits = "video capture tick";

    // Opens the channel's log, then starts it; *started tells how Start went.
    CVideoCaptureChannel(const _VideoSrcConfigure& source, const _CapVideoConfigure& config, IAvModuleSink* sink,
                         bool* started);
    ~CVideoCaptureChannel() override;
    CVideoCaptureChannel(const CVideoCaptureChannel&) = delete;
    CVideoCaptureChannel& operator=(const CVideoCaptureChannel&) = delete;

    static bool IsUsablePictureSize(std::int32_t width, std::int32_t height);
    // Bytes of one source picture, 0 for an unknown format.
    static std::int32_t SourcePictureBytes(const _VideoSrcConfigure& source);
    // The folder of the channels' log files, under the app's caches.
    static std::string LogFolder();

    bool Start();
    // Joins the thread, then frees everything the thread used.
    void Stop();
    bool InputCaptureVideoData(const std::uint8_t* data, std::int32_t length);
    void UpdateEncodeParam(const _CapVideoConfigure& config);
    void InputPeerStatistics(const _PeerStatistics& report);
    void OnMuxedData(const std::uint8_t* data, std::int32_t length) override;
    // Blocks until every round due at the clock's present time has run.
    void WaitUntilCaughtUp();

private:
    // Bits of the pending-change mask.
    static constexpr std::int32_t kChangeSize = 0x1;
    static constexpr std::int32_t kChangeBitrate = 0x10;
    static constexpr std::int32_t kChangeRotation = 0x100;

    void OpenLog();
    bool CheckVideoCaptureInputParams(const _CapVideoConfigure& config);
    bool StartPassThrough();
    bool StartEncoding();
    bool ConfigureConverter(std::int32_t width, std::int32_t height);
    bool OpenEncoder(const _CapVideoConfigure& config);
    H264EncoderConfig EncoderConfigFor(const _CapVideoConfigure& config, std::int32_t bitrate) const;
    bool StartThread(std::int64_t periodMicros);

    void DoVideoCapLoop();
    void PassThroughRound();
    void EncodeRound();
    bool ApplySizeChange(const _CapVideoConfigure& config);
    // At a stop: what the encoder still holds goes out as the last pictures of the stream.
    void SendHeldPictures();
    const std::uint8_t* TurnIfAsked(const std::uint8_t* picture, const _CapVideoConfigure& config);
    std::optional<H264EncoderConfig> DecideRetune(const _CapVideoConfigure& config, std::int32_t* pendingChange);
    void Deliver(const _CapVideoConfigure& config, bool keyFrame, std::int32_t timeStamp, const std::uint8_t* frame,
                 std::int32_t size);
    void AccountSourceBitrate(std::int32_t frameBytes);

    CTbLogFile m_log;
    IAvModuleSink* m_sink;
    const _VideoSrcConfigure m_source;
    _CapVideoConfigure m_config;  // guarded by m_inputLock: UpdateEncodeParam writes it from the caller's thread
    std::unique_ptr<CDynamicFifo> m_passThroughQueue;
    std::recursive_mutex m_inputLock;
    std::vector<std::uint8_t> m_input;  // guarded by m_inputLock
    std::vector<std::uint8_t> m_work;
    std::vector<std::uint8_t> m_rotation;
    std::int32_t m_expectedInputLength = 0;
    std::atomic<bool> m_running{false};
    std::unique_ptr<oskit::PeriodicThread> m_thread;
    std::unique_ptr<CTbImageConverter> m_converter;
    std::unique_ptr<CH264Encoder> m_encoder;
    std::unique_ptr<CMuxerImp> m_muxer;
    std::unique_ptr<CBitrateAdjusting> m_adjuster;
    float m_frameIntervalMs = 100.0f;
    std::optional<std::int64_t> m_lastReportMs;
    std::int64_t m_windowStartMs = 0;
    std::int64_t m_windowBytes = 0;
    bool m_newFrame = false;  // guarded by m_inputLock
    std::optional<std::int64_t> m_arrivedMicros;  // of a picture not encoded yet; guarded by m_inputLock
    std::int32_t m_currentBitrate = 0;
    std::int32_t m_pendingChange = 0;  // guarded by m_inputLock
};
