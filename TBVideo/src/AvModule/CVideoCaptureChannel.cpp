/*
 * Turns camera pictures into an H.264 stream, or passes on data that is already encoded, from a
 * periodic thread that hands the result to the sink. Callers leave the latest picture and any
 * changed settings under m_inputLock; each round copies them out, then converts, rotates and
 * encodes without the lock. Frames go to the sink directly, or through the muxer, which calls back
 * into OnMuxedData. While the thread runs, only it uses the encoder and converter, so Stop ends it
 * before draining and releasing them.
 */
#include "TBVideo/src/AvModule/CVideoCaptureChannel.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "TBVideo/src/AvModule/I420Rotation.h"
#include "TBVideo/src/AvModule/IAvModuleSink.h"
#include "TBVideo/src/Base/CDynamicFifo.h"
#include "TBVideo/src/Base/CTbLogRetention.h"
#include "TBVideo/src/Bitrate/CBitrateAdjusting.h"
#include "TBVideo/src/Codec/CH264Encoder.h"
#include "TBVideo/src/Codec/CTbImageConverter.h"
#include "TBVideo/src/Muxer/CMuxerImp.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/PeriodicThread.h"
#include "oskit/foundation/TimerWaits.h"

namespace {

constexpr std::int32_t kStreamTypeH264 = 1;
constexpr std::int32_t kStreamTypeTransport = 2;
constexpr std::int32_t kStreamTypeRtp = 3;
constexpr std::int32_t kCodecTypeH264 = 1;
constexpr std::int32_t kMaxFps = 25;
constexpr std::int32_t kMaxBitrateKbps = 2000;
// Windows of the send-bitrate adjuster, in samples of one a second.
constexpr std::int32_t kAdjusterSourceWindow = 5;
constexpr std::int32_t kAdjusterPeerWindow = 5;

// Only these values swap width and height. Every other rotation, 180 included, is treated as none.
bool IsQuarterTurn(std::int32_t rotation)
{
    return rotation == 90 || rotation == -90 || rotation == 270 || rotation == -270;
}

std::int32_t ConverterCodeOfSource(std::int32_t format)
{
    switch (format) {
    case 1: return ITbImageConverter::kFormatI420;
    case 2: return ITbImageConverter::kFormatNV12;
    case 3: return ITbImageConverter::kFormatRGBA;
    default: return 0;  // refused by the converter
    }
}

std::int32_t MuxerTypeOfStream(std::int32_t streamType)
{
    switch (streamType) {
    case kStreamTypeTransport: return CMuxerImp::kTypeTransportStream;
    case kStreamTypeRtp: return CMuxerImp::kTypeRtp;
    // StartEncoding makes no muxer for plain H.264, so what ends here is an unknown type, left to
    // the muxer's Configure to judge.
    default: return 0;
    }
}

// One full-size brightness plane and two colour planes of a quarter of its size: 640 by 480 takes
// 460800 bytes. Even sides keep the division exact.
std::int32_t I420Bytes(std::int32_t width, std::int32_t height)
{
    return width * height * 3 / 2;
}

}  // namespace

// Starts the channel at once. A failed start is told only through the flag; the object is still
// complete and can be destroyed as usual.
CVideoCaptureChannel::CVideoCaptureChannel(const _VideoSrcConfigure& source, const _CapVideoConfigure& config,
                                           IAvModuleSink* sink, bool* started)
    : m_sink(sink), m_source(source), m_config(config)
{
    OpenLog();
    bool result = Start();
    if (started) {
        *started = result;
    }
}

CVideoCaptureChannel::~CVideoCaptureChannel()
{
    Stop();
    // The capture thread may write to the log until Stop returns, so the log closes last.
    m_log.Close();
}

bool CVideoCaptureChannel::IsUsablePictureSize(std::int32_t width, std::int32_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide && width % 2 == 0 &&
           height % 2 == 0;
}

// Gives 0 for an unusable size or an unknown format. A picture of 640 by 480 takes 460800 bytes as
// I420 or NV12 and 1228800 as RGBA.
std::int32_t CVideoCaptureChannel::SourcePictureBytes(const _VideoSrcConfigure& source)
{
    if (!IsUsablePictureSize(source.Width, source.Height)) {
        return 0;
    }
    switch (source.Format) {
    case 1:
    case 2: return I420Bytes(source.Width, source.Height);
    case 3: return source.Width * source.Height * 4;
    default: return 0;
    }
}

std::string CVideoCaptureChannel::LogFolder()
{
    return (oskit::AppFolders::caches() / "tblogs").string();
}

void CVideoCaptureChannel::OpenLog()
{
    std::error_code error;
    // The form with an error code does not throw, so a folder that cannot be made does not keep
    // the channel from starting.
    std::filesystem::create_directories(LogFolder(), error);
    std::time_t now = static_cast<std::time_t>(oskit::Clock::current()->wallMicros() / 1'000'000);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64];
    // The parts have no leading zeros and there is no year, so the order of the names is not the
    // order of time.
    std::snprintf(when, sizeof(when), "%d_%d_%d_%d_%d", local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec);
    std::string folder = LogFolder() + "/";
    char name[1024];
    std::snprintf(name, sizeof(name), "%s%s(%d)_%s.log", folder.c_str(), "Capture", m_config.Id, when);
    m_log.Open(name);  // without a file the channel's messages are dropped
    // The prefix stops before the Id, so the logs of all capture channels are counted together.
    // The new file is named in the call as well.
    CTbLogRetention::KeepNewest(LogFolder(), "Capture(", ".log", name);
}

// Besides checking, this sets the frame interval that StartEncoding later uses as the thread's
// period, so it has to succeed before the thread is started.
bool CVideoCaptureChannel::CheckVideoCaptureInputParams(const _CapVideoConfigure& config)
{
    if (!IsUsablePictureSize(config.Width, config.Height)) {
        m_log.Write("CVideoCaptureChannel::CheckVideoCaptureInputParams, Resolution Error!");
        return false;
    }
    if (config.FPS < 1 || config.FPS > kMaxFps) {
        m_log.Write("CVideoCaptureChannel::CheckVideoCaptureInputParams, Unsupported FPS = %d", config.FPS);
        return false;
    }
    if (config.BitRate < 1 || config.BitRate > kMaxBitrateKbps) {
        m_log.Write("CVideoCaptureChannel::CheckVideoCaptureInputParams, Unsupported BitRate = %d", config.BitRate);
        return false;
    }
    if (config.StreamType == 0) {
        m_log.Write("CVideoCaptureChannel::CheckVideoCaptureInputParams, Invalid Stream Type");
        return false;
    }
    if (config.CodecType != kCodecTypeH264) {
        m_log.Write("CVideoCaptureChannel::CheckVideoCaptureInputParams, Unsupported Codec Type = %d",
                    config.CodecType);
        return false;
    }
    m_log.Write("-------------------------------video capture configure(Id = %d)---------------------------------",
                config.Id);
    m_log.Write("Width = %d, Height = %d, FPS = %d, BirRate = %d, StreamType = %d, CodecType = %d", config.Width,
                config.Height, config.FPS, config.BitRate, config.StreamType, config.CodecType);
    m_log.Write("------------------------------------------------------------------------------------------------");
    // 25 frames a second give 40 ms, and 15 give about 66.67 ms.
    m_frameIntervalMs = 1000.0f / static_cast<float>(config.FPS);
    return true;
}

bool CVideoCaptureChannel::Start()
{
    if (m_running) {
        m_log.Write("CVideoCaptureChannel::Start, Capture is Already Running!");
        return true;
    }
    bool started = m_source.Encoded == 1 ? StartPassThrough() : StartEncoding();
    if (!started) {
        // A start may fail halfway, so Stop releases whatever was already made and has to cope
        // with any part being absent.
        Stop();
    }
    return started;
}

// The capture configuration is not checked here, since nothing is encoded from it and the period
// is a fixed one. From now on the existence of the queue is what marks the channel as
// pass-through, for input as well as for the rounds.
bool CVideoCaptureChannel::StartPassThrough()
{
    m_passThroughQueue = std::make_unique<CDynamicFifo>(kPassThroughQueueItems);
    m_passThroughQueue->Start();
    m_work.assign(kPassThroughBufferBytes, 0);
    return StartThread(kPassThroughPeriodMicros);
}

bool CVideoCaptureChannel::StartEncoding()
{
    _CapVideoConfigure config = m_config;
    if (!CheckVideoCaptureInputParams(config)) {
        return false;
    }
    // An unknown format gives 0 here and is then refused by the converter, which every format but
    // I420 needs.
    m_expectedInputLength = SourcePictureBytes(m_source);
    m_input.assign(m_expectedInputLength, 0);
    m_work.assign(m_expectedInputLength, 0);
    bool sameSize = m_source.Width == config.Width && m_source.Height == config.Height;
    // An I420 source of the encoded size goes to the encoder as it is. Without a converter,
    // EncodeRound skips that step.
    if ((m_source.Format != 1 || !sameSize) && !ConfigureConverter(config.Width, config.Height)) {
        m_log.Write("AvModuleImp::Start, Configure Imageconverter failed!");
        return false;
    }
    if (!OpenEncoder(config)) {
        m_log.Write("AvModuleImp::Start, Configure h264 Encoder failed!");
        return false;
    }
    if (config.StreamType != kStreamTypeH264) {
        // The muxer gets this channel as its receiver, so the channel must outlive it.
        m_muxer = std::make_unique<CMuxerImp>(this);
        if (!m_muxer->Configure(MuxerTypeOfStream(config.StreamType), config.CodecType == kCodecTypeH264)) {
            m_log.Write("AvModuleImp::Start, Configure Muxer failed!");
            return false;
        }
    }
    // The size before rotation is enough, as a quarter turn swaps the sides but keeps the number
    // of bytes.
    m_rotation.assign(I420Bytes(config.Width, config.Height), 0);
    if (config.AdjustBitrate) {
        bool created = false;
        m_adjuster = std::make_unique<CBitrateAdjusting>(&m_log, config.BitRate, kAdjusterSourceWindow,
                                                         kAdjusterPeerWindow, &created);
        if (!created) {
            m_log.Write("AvModuleImp::Start, new CBitrateAdjusting failed!");
            return false;
        }
    }
    // The thread starts last, when everything a round uses is in place. At 15 frames a second its
    // period is 66667 microseconds.
    return StartThread(std::llround(m_frameIntervalMs * 1000.0f));
}

bool CVideoCaptureChannel::ConfigureConverter(std::int32_t width, std::int32_t height)
{
    if (!m_converter) {
        m_converter = std::make_unique<CTbImageConverter>();
    }
    // The same converter serves later size changes, so an earlier setup is closed first. The
    // output is I420 in every case, which rotation and encoder both expect.
    m_converter->Close();
    return m_converter->Configure(m_source.Width, m_source.Height, ConverterCodeOfSource(m_source.Format), width,
                                  height, ITbImageConverter::kFormatI420);
}

H264EncoderConfig CVideoCaptureChannel::EncoderConfigFor(const _CapVideoConfigure& config, std::int32_t bitrate) const
{
    H264EncoderConfig encoder;
    bool turned = IsQuarterTurn(config.Rotation);
    // The encoder sees the picture after rotation: 640 by 480 turned by 90 degrees is encoded as
    // 480 by 640.
    encoder.Width = turned ? config.Height : config.Width;
    encoder.Height = turned ? config.Width : config.Height;
    encoder.FrameRate = config.FPS;
    encoder.KeyFrameInterval = config.FPS;  // one key frame a second
    encoder.RateControl = H264EncoderConfig::kRateControlAverageBitrate;
    encoder.Bitrate = bitrate;
    encoder.AccessUnitDelimiter = true;
    encoder.Preset = H264EncoderConfig::kPresetUltrafast;
    encoder.UseCallerTimestamp = false;
    encoder.EnableVbv = true;
    return encoder;
}

bool CVideoCaptureChannel::OpenEncoder(const _CapVideoConfigure& config)
{
    if (!m_encoder) {
        m_encoder = std::make_unique<CH264Encoder>();
    }
    H264EncoderConfig encoder = EncoderConfigFor(config, config.BitRate);
    if (!m_encoder->Configure(&encoder)) {
        return false;
    }
    // An encoder opened again after a size change begins at the configured bitrate, whatever value
    // the adjuster had reached before.
    m_currentBitrate = config.BitRate;
    return true;
}

bool CVideoCaptureChannel::StartThread(std::int64_t periodMicros)
{
    // Set before the thread exists, because its first round may run at once and would do nothing
    // with the flag still false.
    m_running = true;
    try {
        m_thread = std::make_unique<oskit::PeriodicThread>(periodMicros, [this](std::int64_t) { DoVideoCapLoop(); });
    } catch (const std::system_error&) {
        m_log.Write("AvModuleImp::Start, Create Video Capture thread failed!");
        m_running = false;
        return false;
    }
    return true;
}

// Runs after a failed start, on request and again from the destructor, so each step accepts that
// its part is already gone. Pass-through data still in the queue is dropped, while pictures held
// by the encoder are sent.
void CVideoCaptureChannel::Stop()
{
    if (m_passThroughQueue) {
        m_passThroughQueue->Stop();
        m_passThroughQueue->Clear();
    }
    // Cleared before waiting for the thread, so that a round emptying a long queue ends after its
    // current item.
    m_running = false;
    if (m_thread) {
        m_thread->stop();
        m_thread.reset();
    }
    // The thread has ended, so the encoder can be used from here. This must come before the
    // encoder and muxer are released, as the last frames pass through both.
    SendHeldPictures();
    m_converter.reset();
    m_encoder.reset();
    m_muxer.reset();  // sends what it still holds
    m_adjuster.reset();
    {
        std::lock_guard lock(m_inputLock);
        m_input = {};
        m_newFrame = false;
        m_arrivedMicros.reset();
    }
    m_work = {};
    m_rotation = {};
    m_passThroughQueue.reset();
    // A later start then begins a new bitrate measurement instead of counting the pause.
    m_lastReportMs.reset();
    m_windowStartMs = 0;
    m_windowBytes = 0;
}

bool CVideoCaptureChannel::InputCaptureVideoData(const std::uint8_t* data, std::int32_t length)
{
    if (!m_running || !data || length <= 0) {
        return false;
    }
    if (m_passThroughQueue) {
        // Encoded data may have any length up to the work buffer's size; a longer piece is refused
        // whole, not cut.
        return length <= kPassThroughBufferBytes && m_passThroughQueue->Push(data, length, nullptr, 0);
    }
    // Raw input must be exactly one picture, because this many bytes are copied into m_input here
    // and out of it in each round.
    if (length != m_expectedInputLength) {
        m_log.Write("AvModuleImp::InputCaptureVideoData, Src Data Len(%d) is not correct, Correct = %d", length,
                    m_expectedInputLength);
        return false;
    }
    // Taken before the lock, so that time spent waiting for the lock counts towards the measured
    // delay.
    const std::int64_t now = oskit::Clock::current()->monotonicMicros();
    std::lock_guard lock(m_inputLock);
    std::memcpy(m_input.data(), data, length);
    m_newFrame = true;  // only the latest picture is kept
    // A picture that replaces one not yet taken leaves the time alone, so the delay runs from the
    // first arrival.
    if (!m_arrivedMicros) {
        m_arrivedMicros = now;
    }
    return true;
}

// Only records what changed; the capture thread applies it in its next round, so the encoder is
// not touched while it may be encoding.
void CVideoCaptureChannel::UpdateEncodeParam(const _CapVideoConfigure& config)
{
    m_log.Write("UpdateEncodeParam, width:%d, height:%d, bitrate:%d", config.Width, config.Height, config.BitRate);
    std::lock_guard lock(m_inputLock);
    std::int32_t change = 0;
    if (config.Width != m_config.Width || config.Height != m_config.Height) {
        // An unusable size rejects the whole update, with its bitrate and rotation.
        if (!IsUsablePictureSize(config.Width, config.Height)) {
            m_log.Write("CVideoCaptureChannel::CheckVideoCaptureInputParams, Resolution Error!");
            return;
        }
        m_config.Width = config.Width;
        m_config.Height = config.Height;
        change |= kChangeSize;
    }
    if (config.BitRate != m_config.BitRate) {
        m_config.BitRate = config.BitRate;
        change |= kChangeBitrate;
    }
    if (config.Rotation != m_config.Rotation) {
        m_config.Rotation = config.Rotation;
        // A rotation can swap the encoder's width and height, so it also counts as a size change
        // and reopens the encoder.
        change |= kChangeSize | kChangeRotation;
    }
    // Added to what the capture thread has not taken yet, so that a quick second change cannot
    // hide the first.
    m_pendingChange |= change;
}

void CVideoCaptureChannel::InputPeerStatistics(const _PeerStatistics& report)
{
    m_log.Write("InputPeerStatistics, videoId:%d, bitrate:%d, time:%lld", report.videoId, report.bitrate,
                static_cast<long long>(oskit::Clock::current()->wallMillis()));
    // Reports matter only to a channel that encodes with AdjustBitrate set; otherwise there is no
    // adjuster and they are just logged.
    if (m_adjuster) {
        m_adjuster->InputPeerStatistics(CStatisticsBuffer::MakeSample(report.videoId, report.bitrate));
    }
}

void CVideoCaptureChannel::OnMuxedData(const std::uint8_t* data, std::int32_t length)
{
    _CapVideoConfigure config;
    {
        std::lock_guard lock(m_inputLock);
        // The configuration is copied so that the sink is called without the lock and may itself
        // call UpdateEncodeParam.
        config = m_config;
    }
    if (m_sink) {
        // The muxer hands over bytes alone, so the key frame mark is false and the time stamp 0.
        m_sink->OnVideoCaptureData(&config, false, 0, data, length);
    }
}

void CVideoCaptureChannel::WaitUntilCaughtUp()
{
    if (m_thread) {
        m_thread->waitUntilCaughtUp();
    }
}

void CVideoCaptureChannel::DoVideoCapLoop()
{
    if (!m_running) {
        return;
    }
    if (m_passThroughQueue) {
        PassThroughRound();
    } else {
        EncodeRound();
    }
}

void CVideoCaptureChannel::PassThroughRound()
{
    _CapVideoConfigure config;
    {
        std::lock_guard lock(m_inputLock);
        config = m_config;
    }
    std::int32_t length = 0;
    // Each round empties the queue, so the amount sent is not tied to the thread's period. The
    // flag is tested for each item to let Stop in.
    while (m_running && m_passThroughQueue->Pop(m_work.data(), kPassThroughBufferBytes, &length, nullptr, 0, nullptr)) {
        if (m_sink) {
            m_sink->OnVideoCaptureData(&config, false, 0, m_work.data(), length);
        }
    }
}

// Encodes one frame per tick. The new-picture flag stays set once the first picture has come, so
// when the camera is slower than the configured rate the latest picture is encoded again and the
// stream keeps its rate.
void CVideoCaptureChannel::EncodeRound()
{
    _CapVideoConfigure config;
    std::int32_t pending = 0;
    {
        std::lock_guard lock(m_inputLock);
        if (!m_newFrame) {
            return;  // nothing to encode before the first picture
        }
        // The copy lets the camera overwrite m_input while the slow steps below run without the
        // lock.
        std::memcpy(m_work.data(), m_input.data(), m_expectedInputLength);
        config = m_config;
        // Taken and cleared under the same lock as the configuration, so a change made after this
        // point waits for the next round together with its values.
        pending = std::exchange(m_pendingChange, 0);
        if (m_arrivedMicros) {
            // The oldest picture since the last tick is the one whose wait the tick ends.
            oskit::TimerWaits::add(kCaptureTickWaits, oskit::Clock::current()->monotonicMicros() - *m_arrivedMicros);
            m_arrivedMicros.reset();
        }
    }
    // A change this round could not apply waits for the next one.
    auto keepPending = [this](std::int32_t change) {
        if (change != 0) {
            std::lock_guard lock(m_inputLock);
            m_pendingChange |= change;
        }
    };
    if (pending & kChangeSize) {
        // Reopening the encoder applies size, rotation and bitrate at once, so success clears
        // every pending bit. On failure all of them go back and this round sends no frame.
        if (!ApplySizeChange(config)) {
            keepPending(pending);
            return;
        }
        pending = 0;
    }
    const std::uint8_t* picture = m_work.data();
    if (m_converter) {
        std::uint8_t* converted = nullptr;
        std::int32_t size = 0;
        if (!m_converter->Convert(m_work.data(), m_expectedInputLength, &converted, &size)) {
            m_log.Write("AvModuleImp::DoVideoCapLoop, convert image failed!");
            keepPending(pending);
            return;
        }
        picture = converted;
    }
    // Rotation follows conversion because it needs an I420 picture of the configured size, which
    // the camera's own picture may not be.
    picture = TurnIfAsked(picture, config);
    std::optional<H264EncoderConfig> retune = DecideRetune(config, &pending);
    // Puts back a bitrate change that DecideRetune left alone because the adjuster's value went
    // first.
    keepPending(pending);

    std::int32_t pts = 0;
    std::uint8_t* frame = nullptr;
    std::int32_t size = 0;
    bool keyFrame = false;
    // The length holds for a turned picture too. A new bitrate is passed along with the picture,
    // so the encoder stays open.
    if (!m_encoder->Encode(false, 0, picture, I420Bytes(config.Width, config.Height), &pts, &frame, &size, &keyFrame,
                           retune ? &*retune : nullptr)) {
        return;
    }
    if (m_muxer) {
        if (size > 0) {
            m_muxer->InputData(frame, size, pts);  // a frame the muxer is not ready for is dropped
        }
        return;
    }
    Deliver(config, keyFrame, pts, frame, size);
    AccountSourceBitrate(size);
}

void CVideoCaptureChannel::SendHeldPictures()
{
    // The encoder is set to hold nothing back; should it hold a picture all the same, the stream
    // still ends with it.
    if (!m_encoder) {
        return;
    }
    _CapVideoConfigure config;
    {
        std::lock_guard lock(m_inputLock);
        config = m_config;
    }
    std::int32_t pts = 0;
    std::uint8_t* frame = nullptr;
    std::int32_t size = 0;
    bool keyFrame = false;
    // One call gives one held frame, so this repeats until the encoder has no more.
    while (m_encoder->EncodeDelayed(&pts, &frame, &size, &keyFrame)) {
        if (m_muxer) {
            m_muxer->InputData(frame, size, pts);
        } else {
            Deliver(config, keyFrame, pts, frame, size);
        }
    }
}

bool CVideoCaptureChannel::ApplySizeChange(const _CapVideoConfigure& config)
{
    bool sameSize = m_source.Width == config.Width && m_source.Height == config.Height;
    // Without a converter the source is I420 of the former encoded size, so an equal size needs
    // none now either. Once made, the converter stays: a 640 by 480 source switched to 320 by 240
    // and back is then converted at equal size.
    if (!(sameSize && !m_converter) && !ConfigureConverter(config.Width, config.Height)) {
        return false;
    }
    // The encoder is closed only after the converter accepted the new size. If either step fails,
    // the pending change brings the round back here.
    m_encoder->Close();
    if (!OpenEncoder(config)) {
        return false;
    }
    m_rotation.assign(I420Bytes(config.Width, config.Height), 0);
    return true;
}

const std::uint8_t* CVideoCaptureChannel::TurnIfAsked(const std::uint8_t* picture, const _CapVideoConfigure& config)
{
    if (!IsQuarterTurn(config.Rotation)) {
        return picture;
    }
    // 90 and -270 degrees are the same turn, as are -90 and 270. The result lies in m_rotation and
    // is overwritten by the next turned picture.
    bool clockwise = config.Rotation == 90 || config.Rotation == -270;
    RotateI420QuarterTurn(picture, config.Width, config.Height, m_rotation.data(), clockwise);
    return m_rotation.data();
}

// Returns at most one new encoder setting per frame, with the adjuster going before the caller. At
// 800 kbit/s, with 500 requested and 600 proposed, this frame gets 600 and the request stays
// pending; the next frame gets 500 unless the adjuster proposes another value.
std::optional<H264EncoderConfig> CVideoCaptureChannel::DecideRetune(const _CapVideoConfigure& config,
                                                                    std::int32_t* pendingChange)
{
    if (m_adjuster) {
        std::pair<std::int32_t, std::int32_t> proposal{0, m_currentBitrate};
        // A proposal equal to the current bitrate is passed over, so it does not hold back a
        // request from the caller.
        if (m_adjuster->GetEstimatedStatistics(&proposal) && proposal.second != m_currentBitrate) {
            m_currentBitrate = proposal.second;
            m_log.Write("Source bitrate adjust to %d", m_currentBitrate);
            return EncoderConfigFor(config, m_currentBitrate);
        }
    }
    if (*pendingChange == kChangeBitrate) {
        *pendingChange = 0;
        m_currentBitrate = config.BitRate;
        m_log.Write("Source bitrate adjust to %d", m_currentBitrate);
        return EncoderConfigFor(config, m_currentBitrate);
    }
    return std::nullopt;
}

void CVideoCaptureChannel::Deliver(const _CapVideoConfigure& config, bool keyFrame, std::int32_t timeStamp,
                                   const std::uint8_t* frame, std::int32_t size)
{
    // The encoder may take a picture without giving a frame yet; the sink is not called for such
    // empty results.
    if (m_sink && frame && size > 0) {
        m_sink->OnVideoCaptureData(&config, keyFrame, timeStamp, frame, size);
    }
}

// Measures the encoder's real output and reports it to the adjuster about once a second. The rate
// is worked out before the current frame is added, so it covers the frames from the window's start
// up to this one.
void CVideoCaptureChannel::AccountSourceBitrate(std::int32_t frameBytes)
{
    std::int64_t now = oskit::Clock::current()->monotonicMillis();
    // The first frame opens both the report period and the window, so nothing is reported for it.
    if (!m_lastReportMs) {
        m_lastReportMs = now;
        m_windowStartMs = now;
    }
    if (now - *m_lastReportMs >= 1000) {
        if (m_adjuster && now > m_windowStartMs) {
            // Bits per millisecond equal kbit/s: 25 frames of 2000 bytes over 1000 ms give 400.
            auto kbps = static_cast<std::int32_t>(static_cast<double>(m_windowBytes * 8) /
                                                  static_cast<double>(now - m_windowStartMs));
            m_log.Write("source real bitrate %d", kbps);
            m_adjuster->InputSourceStatistics(CStatisticsBuffer::MakeSample(0, kbps));
        }
        m_lastReportMs = now;
    }
    if (now - m_windowStartMs > 1000) {
        m_windowStartMs = now;
        // The frame that ends a window is the first of the next one. At one frame every 40 ms the
        // window restarts at 1040 ms, and the report at 2000 ms counts 24 frames over 960 ms,
        // which is again 400 kbit/s for frames of 2000 bytes.
        m_windowBytes = frameBytes;
    } else {
        m_windowBytes += frameBytes;
    }
}
