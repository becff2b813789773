/*
 * Plays one channel with two sides: callers queue data and change state or window, while the
 * player thread takes items off the queue and decodes, converts and delivers them. Transport
 * stream data passes through the demuxer and returns in OnDemuxedData; plain H.264 goes straight
 * to DecodeAndDeliver. Init has to succeed before SetState can start the thread, and input is
 * taken only while running. The decoder and converter are made on the player thread when first
 * needed, and are freed only after it has stopped.
 */
#include "TBVideo/src/Player/CMixedPlayer.h"

#include "TBVideo/src/AvModule/IAvModuleSink.h"
#include "TBVideo/src/AvModule/PlayChannelConfig.h"
#include "TBVideo/src/Base/CDynamicFifo.h"
#include "TBVideo/src/Codec/CDecoderImp.h"
#include "TBVideo/src/Codec/CTbImageConverter.h"
#include "TBVideo/src/Demuxer/CDemuxerImp.h"
#include "TBVideo/src/Player/ConferencePictureBound.h"

namespace {

constexpr std::int32_t kMixedPlayerStreamTransport = 2;
constexpr std::int32_t kMixedPlayerStreamRtp = 3;
constexpr std::int32_t kMixedPlayerDemuxerTypeRtp = 2;  // no demuxer takes it

}  // namespace

CMixedPlayer::CMixedPlayer() = default;

CMixedPlayer::~CMixedPlayer()
{
    Destroy();
}

bool CMixedPlayer::Init(const PlayChannelConfig* config)
{
    // An existing queue marks the player as initialised, so a second Init is refused until
    // Destroy. The failure paths below call Destroy, which drops the queue and lets Init be tried
    // again.
    if (config == nullptr || m_queue) {
        return false;
    }
    m_queue = std::make_unique<CDynamicFifo>(kMaxQueuedItems);
    m_workBuffer = std::make_unique<std::uint8_t[]>(kWorkBufferSize);
    if (config->StreamType == kMixedPlayerStreamTransport || config->StreamType == kMixedPlayerStreamRtp) {
        m_demuxer = std::make_unique<CDemuxerImp>();
        std::int32_t type =
            config->StreamType == kMixedPlayerStreamTransport ? IDemuxer::kTypeTransportStream : kMixedPlayerDemuxerTypeRtp;
        if (!m_demuxer->Configure(type, this)) {
            Destroy();
            return false;
        }
    } else if (config->IsH264 == 0) {
        Destroy();
        return false;
    }
    m_sink = config->Sink;
    return true;
}

bool CMixedPlayer::SetWindow(const PlayChannelConfig* config)
{
    if (config == nullptr) {
        return false;
    }
    // The lock lets the window change while pictures are being delivered; the next picture
    // delivered takes the new one.
    std::lock_guard lock(m_windowMutex);
    m_window = config->Window;
    return true;
}

bool CMixedPlayer::SetState(std::int32_t state)
{
    if ((state != kStateRunning && state != kStateStopped) || !m_queue) {
        return false;
    }
    if (state == m_state.load()) {
        return true;
    }
    if (state == kStateRunning) {
        m_queue->Start();
        // The flag is still true after an earlier stop. It has to be cleared before the thread
        // starts, or waiting on an empty queue would return at once and the thread would spin.
        SetStopRequested(false);
        if (!Start()) {
            return false;
        }
        m_state.store(kStateRunning);
        return true;
    }
    // The state changes first so that InputData refuses new items, then the queue is stopped and
    // emptied. The stop flag has to be set before Stop, because a thread asleep on the empty queue
    // would otherwise not wake to be joined.
    m_state.store(kStateStopped);
    m_queue->Stop();
    m_queue->Clear();
    SetStopRequested(true);
    Stop();
    return true;
}

bool CMixedPlayer::InputData(const std::uint8_t* data, std::int32_t length, std::int32_t /*x*/, std::int32_t /*y*/)
{
    if (!m_queue || m_state.load() != kStateRunning || !m_queue->Push(data, length, nullptr, 0)) {
        return false;
    }
    WakeThread();
    return true;
}

void CMixedPlayer::Destroy()
{
    // The thread must be gone before the members below are reset, since it uses them without a
    // lock. Without a queue, or when already stopped, this call does nothing.
    SetState(kStateStopped);
    m_sink = nullptr;
    m_converter.reset();
    m_decoder.reset();
    m_demuxer.reset();
    m_queue.reset();
    m_workBuffer.reset();
}

int CMixedPlayer::OnThreadLoop()
{
    ThreadRun();
    return 0;
}

bool CMixedPlayer::ThreadRun()
{
    std::int32_t length = 0;
    if (!m_queue->Pop(m_workBuffer.get(), kWorkBufferSize, &length, nullptr, 0, nullptr)) {
        WaitForInputOrStop();
        return false;
    }
    if (m_demuxer) {
        m_demuxer->InputData(m_workBuffer.get(), length);
    } else {
        DecodeAndDeliver(m_workBuffer.get(), length);
    }
    return true;
}

void CMixedPlayer::OnDemuxedData(bool /*keyFrame*/, const std::uint8_t* data, std::int32_t length,
                                 std::int64_t /*ptsMillis*/)
{
    DecodeAndDeliver(data, length);
}

void CMixedPlayer::DecodeAndDeliver(const std::uint8_t* data, std::int32_t length)
{
    if (!m_decoder) {
        // A 480x640 picture is exactly at the bound with 307200 pixels, but counts as 512x640 =
        // 327680 when padded. Twice the bound, 614400, leaves room for that. The decoder is kept
        // only once its Init succeeds.
        auto decoder = std::make_unique<CDecoderImp>();
        // The library counts its rows padded to its alignment (a 480-wide picture as 512); the exact
        // bound is checked on each picture that comes out.
        decoder->SetMaxPixels(2 * ConferencePictureBound::kMaxPixels);
        if (!decoder->Init()) {
            return;  // tried again with the next data
        }
        m_decoder = std::move(decoder);
    }
    std::uint8_t* picture = nullptr;
    std::int32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!m_decoder->Decode(data, length, &picture, &size, &width, &height)) {
        return;
    }
    // The size comes from the sender's stream: nothing is sized from it beyond what conference video carries.
    if (!ConferencePictureBound::Accepts(width, height) || !PrepareConverter(width, height)) {
        return;
    }
    std::uint8_t* rgba = nullptr;
    std::int32_t rgbaSize = 0;
    // A null sink is allowed: pictures are still decoded and converted, then dropped.
    if (!m_converter->Convert(picture, size, &rgba, &rgbaSize) || m_sink == nullptr) {
        return;
    }
    m_sink->OnAvDecodeData(rgba, rgbaSize, CurrentWindow(), width, height);
}

bool CMixedPlayer::PrepareConverter(std::int32_t width, std::int32_t height)
{
    // The converter is reused until the picture size changes. Input and output sizes are the same,
    // so it changes the pixel format without scaling.
    if (m_converter && width == m_converterWidth && height == m_converterHeight) {
        return true;
    }
    m_converter = std::make_unique<CTbImageConverter>();
    if (!m_converter->Configure(width, height, ITbImageConverter::kFormatI420, width, height,
                                ITbImageConverter::kFormatRGBA)) {
        // Dropping the refused converter keeps the reuse test above from accepting it for a later
        // picture.
        m_converter.reset();
        return false;
    }
    m_converterWidth = width;
    m_converterHeight = height;
    return true;
}

// The thread sleeps until data is queued or it is stopped, rather than polling the queue.
void CMixedPlayer::WaitForInputOrStop()
{
    std::unique_lock lock(m_wakeMutex);
    // The condition is tested before sleeping, so data or a stop that arrived after the failed Pop
    // is noticed at once.
    m_wake.wait(lock, [this] { return m_stopRequested || m_queue->GetCount() > 0; });
}

void CMixedPlayer::SetStopRequested(bool stop)
{
    {
        std::lock_guard lock(m_wakeMutex);
        m_stopRequested = stop;
    }
    m_wake.notify_all();
}

// Taking the mutex orders the wake after a waiter's look at the queue, so no wake is lost.
void CMixedPlayer::WakeThread()
{
    {
        std::lock_guard lock(m_wakeMutex);
    }
    m_wake.notify_all();
}

AvWindow CMixedPlayer::CurrentWindow()
{
    std::lock_guard lock(m_windowMutex);
    // Returns a copy, so the lock is not held while the sink runs.
    return m_window;
}
