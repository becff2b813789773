#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "TBVideo/src/AvModule/AvModuleTypes.h"
#include "TBVideo/src/Base/CTbThread.h"
#include "TBVideo/src/Demuxer/IDemuxerSink.h"
#include "TBVideo/src/Player/ITbHWPlayer.h"

class CDecoderImp;
class CDemuxerImp;
class CDynamicFifo;
class CTbImageConverter;
class IAvModuleSink;

// The player of one play channel. Received data waits in a bounded queue; the player thread takes
// it apart when it is a transport stream, decodes the H.264, converts each picture to RGBA and hands
// it to the sink with the channel's window.
class CMixedPlayer : public ITbHWPlayer, public CTbThread, public IDemuxerSink {
public:
    static constexpr std::int32_t kWorkBufferSize = 1024 * 1024;
    // A slow decoder costs at most this many items of delay; older ones are dropped.
    static constexpr std::int32_t kMaxQueuedItems = 100;

    CMixedPlayer();
    ~CMixedPlayer() override;
    CMixedPlayer(const CMixedPlayer&) = delete;
    CMixedPlayer& operator=(const CMixedPlayer&) = delete;

    // Stream type 2 is a transport stream; 1 or 0 is plain H.264 and needs the H.264 flag.
    bool Init(const PlayChannelConfig* config) override;
    bool SetWindow(const PlayChannelConfig* config) override;
    bool SetState(std::int32_t state) override;
    bool InputData(const std::uint8_t* data, std::int32_t length, std::int32_t x, std::int32_t y) override;
    // Stops and joins the thread first, then frees what it used.
    void Destroy() override;

    // One round of the player thread: handles one queued item, or waits for one; true when it
    // handled an item.
    virtual bool ThreadRun();

    void OnDemuxedData(bool keyFrame, const std::uint8_t* data, std::int32_t length, std::int64_t ptsMillis) override;

protected:
    int OnThreadLoop() override;

private:
    void DecodeAndDeliver(const std::uint8_t* data, std::int32_t length);
    bool PrepareConverter(std::int32_t width, std::int32_t height);
    void WaitForInputOrStop();
    void SetStopRequested(bool stop);
    void WakeThread();
    AvWindow CurrentWindow();

    std::atomic<std::int32_t> m_state{kStateStopped};
    std::unique_ptr<CDynamicFifo> m_queue;
    std::unique_ptr<std::uint8_t[]> m_workBuffer;
    std::unique_ptr<CDemuxerImp> m_demuxer;
    std::unique_ptr<CDecoderImp> m_decoder;
    std::unique_ptr<CTbImageConverter> m_converter;
    std::int32_t m_converterWidth = 0;
    std::int32_t m_converterHeight = 0;
    IAvModuleSink* m_sink = nullptr;

    std::mutex m_windowMutex;  // the window may be replaced while the thread delivers
    AvWindow m_window;

    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
};
