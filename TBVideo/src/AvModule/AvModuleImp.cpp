/*
 * Owns the capture and play channels of the video engine and routes each call to them: camera data
 * and encoder settings go to all capture channels, received data to the one play channel with the
 * given id. A source must be configured before a capture channel can start, and it is fixed while
 * one exists. The two kinds of channel have separate maps and separate locks, so work on one side
 * does not block the other.
 */
#include "TBVideo/src/AvModule/AvModuleImp.h"

#include "TBVideo/src/AvModule/CPlayChannel.h"
#include "TBVideo/src/AvModule/CVideoCaptureChannel.h"

// Succeeds only when given the address of a null pointer, so an engine the caller already holds is
// not overwritten. The caller owns the result and gives it back through ReleaseAvModule.
bool CreateAvModule(IAvModuleSink* sink, std::int32_t, IAvModule** module)
{
    if (!module || *module) {
        return false;
    }
    *module = new AvModuleImp(sink);
    return true;
}

void ReleaseAvModule(IAvModule* module)
{
    delete module;
}

AvModuleImp::AvModuleImp(IAvModuleSink* sink) : m_sink(sink) {}

AvModuleImp::~AvModuleImp()
{
    {
        std::lock_guard lock(m_playLock);
        m_playChannels.clear();
    }
    StopVideoCapture(-1);
}

// Reaches the two forwarding methods and channels created later. Existing channels keep the
// pointer they were built with, so the former sink has to outlive them.
void AvModuleImp::SetSink(IAvModuleSink* sink)
{
    m_sink = sink;
}

bool AvModuleImp::ConfigureVideoSource(_VideoSrcConfigure source)
{
    std::lock_guard lock(m_captureLock);
    if (!m_captureChannels.empty()) {
        return false;
    }
    // Encoded data is passed through, so its size does not matter, while raw pictures need a
    // usable one. A refused source leaves the earlier configuration in force.
    bool accepted = source.Encoded == 1 ||
                    (source.Encoded == 0 && CVideoCaptureChannel::IsUsablePictureSize(source.Width, source.Height));
    if (accepted) {
        m_source = source;
        m_sourceConfigured = true;
    }
    return accepted;
}

// The result tells only whether a source is configured; it is true with no channel running and
// also when a channel turns the data down.
bool AvModuleImp::InputCaptureVideoData(const std::uint8_t* data, std::int32_t length)
{
    std::lock_guard lock(m_captureLock);
    if (!m_sourceConfigured) {
        return false;
    }
    for (auto& [id, channel] : m_captureChannels) {
        channel->InputCaptureVideoData(data, length);
    }
    return true;
}

bool AvModuleImp::StartVideoCapture(const _CapVideoConfigure* config)
{
    if (!config || config->Width == 0 || config->Height == 0) {
        return false;
    }
    _VideoSrcConfigure source;
    {
        std::lock_guard lock(m_captureLock);
        if (!m_sourceConfigured || m_captureChannels.contains(config->Id)) {
            return false;
        }
        // The source is copied so that the channel can be built without the lock. Its constructor
        // opens a log, an encoder and a thread, and camera input to other channels goes on
        // meanwhile.
        source = m_source;
    }
    bool started = false;
    auto channel = std::make_unique<CVideoCaptureChannel>(source, *config, m_sink, &started);
    if (!started) {
        return false;
    }
    std::lock_guard lock(m_captureLock);
    // Another caller may have started the same Id meanwhile; the later channel goes.
    return m_captureChannels.emplace(config->Id, std::move(channel)).second;
}

// The Id in the configuration plays no part here: every capture channel gets the new values.
std::int32_t AvModuleImp::UpdateEncodeParam(std::int32_t, const _CapVideoConfigure* config)
{
    if (!config || config->Width == 0 || config->Height == 0) {
        return 0;
    }
    std::lock_guard lock(m_captureLock);
    for (auto& [id, channel] : m_captureChannels) {
        channel->UpdateEncodeParam(*config);
    }
    return 0;
}

void AvModuleImp::InputPeerStatistics(std::int32_t channelId, const _PeerStatistics* statistics)
{
    if (!statistics) {
        return;
    }
    std::lock_guard lock(m_captureLock);
    if (auto found = m_captureChannels.find(channelId); found != m_captureChannels.end()) {
        found->second->InputPeerStatistics(*statistics);
    }
}

// Stopping waits for the channel's thread while the lock is held, so a sink called on that thread
// must not call the capture methods of this class.
void AvModuleImp::StopVideoCapture(std::int32_t channelId)
{
    std::lock_guard lock(m_captureLock);
    if (channelId == -1) {
        for (auto& [id, channel] : m_captureChannels) {
            channel->Stop();
        }
        m_captureChannels.clear();
    } else {
        m_captureChannels.erase(channelId);  // the channel stops as it goes
    }
}

bool AvModuleImp::CreatePlayChannel(std::int32_t a, std::int32_t b, std::int32_t streamType, std::int32_t codecType,
                                    std::int32_t* playChannelId, bool c)
{
    std::lock_guard lock(m_playLock);
    // The id is used up only on success: if the first start fails, the next channel still gets 1.
    auto channel = std::make_unique<CPlayChannel>(m_sink, m_nextPlayChannelId);
    if (!channel->Start(streamType, codecType, a, b, c)) {
        return false;
    }
    m_playChannels.emplace(m_nextPlayChannelId, std::move(channel));
    if (playChannelId) {
        *playChannelId = m_nextPlayChannelId;
    }
    ++m_nextPlayChannelId;
    return true;
}

void AvModuleImp::SetPlayWindow(std::int32_t playChannelId, AvWindow window, std::int32_t b, std::int32_t c)
{
    std::lock_guard lock(m_playLock);
    if (auto found = m_playChannels.find(playChannelId); found != m_playChannels.end()) {
        found->second->SetWindow(std::move(window), b, c);
    }
}

bool AvModuleImp::InputPlayVideoData(std::int32_t playChannelId, const std::uint8_t* data, std::int32_t length,
                                     std::int32_t x, std::int32_t y)
{
    std::lock_guard lock(m_playLock);
    auto found = m_playChannels.find(playChannelId);
    return found != m_playChannels.end() && found->second->InputData(data, length, x, y);
}

void AvModuleImp::DestroyPlayChannel(std::int32_t playChannelId)
{
    std::lock_guard lock(m_playLock);
    m_playChannels.erase(playChannelId);  // the channel stops as it goes
}

void AvModuleImp::ForwardAudioCaptureData(const std::uint8_t* data, std::int32_t length)
{
    // The pointer is read once, so the test and the call use the same sink even if SetSink comes
    // in between.
    if (IAvModuleSink* sink = m_sink) {
        sink->OnAudioCaptureData(data, length);
    }
}

const char* AvModuleImp::ForwardAvModuleLog(const char* line)
{
    IAvModuleSink* sink = m_sink;
    return sink ? sink->OnAvModuleLog(line) : nullptr;
}

void AvModuleImp::WaitUntilCaughtUp()
{
    {
        // The two locks are taken one after the other and never together, so no lock order has to
        // be kept.
        std::lock_guard lock(m_captureLock);
        for (auto& [id, channel] : m_captureChannels) {
            channel->WaitUntilCaughtUp();
        }
    }
    std::lock_guard lock(m_playLock);
    for (auto& [id, channel] : m_playChannels) {
        channel->WaitUntilCaughtUp();
    }
}
