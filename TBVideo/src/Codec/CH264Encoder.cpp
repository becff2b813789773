/*
 * Compresses 4:2:0 pictures to H.264 through x264. Configure builds the parameters and opens the
 * encoder, Encode takes one picture per call, and EncodeDelayed fetches any picture still held
 * inside. The parameter set is kept after opening because a retune edits its rate fields and
 * passes it to the running encoder. Frames handed out lie in x264's own memory and must be used
 * before the next encoding call or Close. After Close, Configure may open a new encoder.
 */
#include "TBVideo/src/Codec/CH264Encoder.h"

#include <cstdarg>
#include <cstdio>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/Logger.h"

extern "C" {
#include <x264.h>
}

namespace {

// Configure indexes this table with the Preset value, so the order matters and the count below has
// to match.
const char* const kEncoderPresetNames[] = {"ultrafast", "medium", "slow"};
constexpr int kEncoderPresetCount = 3;
constexpr std::int32_t kRetuneFallbackKbps = 256;

// x264's messages go to the log, never to the terminal.
void WriteEncoderLogLine(void*, int level, const char* format, va_list arguments)
{
    char line[1024];
    int length = std::vsnprintf(line, sizeof line, format, arguments);
    // vsnprintf returns the length of the whole message even when it was cut, so the length is
    // checked before it is used as an index.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof line && line[length - 1] == '\n') {
        line[length - 1] = '\0';
    }
    // Smaller x264 levels are more serious: errors are logged as Info, warnings and finer detail
    // as Debug.
    const oskit::LogLevel ours = level <= X264_LOG_ERROR ? oskit::LogLevel::Info : oskit::LogLevel::Debug;
    OSKIT_LOG_AT(ours, "x264: %s", line);
}

int EncoderColorSpace(std::int32_t index)
{
    // I420 and YV12 both fit the caller's 4:2:0 picture; wider chroma would read past it.
    return index == 1 ? X264_CSP_YV12 : X264_CSP_I420;
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// x264_param_t, and unique_ptr needs the complete type to delete it.
CH264Encoder::CH264Encoder() : m_param(std::make_unique<x264_param_t>()) {}

CH264Encoder::~CH264Encoder()
{
    Close();
}

bool CH264Encoder::Configure(H264EncoderConfig* config)
{
    if (config == nullptr || m_encoder != nullptr) {
        return false;
    }
    // An unknown preset is corrected in the caller's own record, whereas a bad size or frame rate
    // is refused.
    if (config->Preset < 0 || config->Preset >= kEncoderPresetCount) {
        config->Preset = H264EncoderConfig::kPresetMedium;
    }
    if (config->Width <= 0 || config->Height <= 0 || config->FrameRate <= 0) {
        return false;
    }
    x264_param_t& param = *m_param;
    // This fills the whole parameter structure, so it must come before the individual settings,
    // which it would overwrite.
    if (x264_param_default_preset(&param, kEncoderPresetNames[config->Preset], "zerolatency") < 0) {
        return false;
    }
    param.pf_log = WriteEncoderLogLine;
    param.i_log_level = X264_LOG_WARNING;
    param.i_level_idc = config->Level;
    param.i_width = config->Width;
    param.i_height = config->Height;
    param.i_csp = EncoderColorSpace(config->ColorSpace);
    // With variable-frame-rate input the library holds each picture back until the next one tells
    // how long it lasted: every frame would leave an interval late and the last never. Durations
    // come from the frame rate instead; the timestamps still pass through.
    param.b_vfr_input = 0;
    // The frame rate is a fraction and the timebase is 1/1000 s: at 25 frames per second a picture
    // lasts 40 ms, and timestamps count milliseconds.
    param.i_fps_num = static_cast<std::uint32_t>(config->FrameRate);
    param.i_fps_den = 1;
    param.i_timebase_num = 1;
    param.i_timebase_den = 1000;
    param.i_keyint_max = config->KeyFrameInterval;
    // B-frames depend on later pictures, so allowing them would delay the output.
    param.i_bframe = 0;
    param.b_aud = config->AccessUnitDelimiter ? 1 : 0;
    param.i_slice_max_size = config->SliceMaxSize;
    param.i_slice_max_mbs = config->SliceMaxMbs;
    param.i_slice_count = config->SliceCount;
    param.b_deblocking_filter = 1;
    // 6 is the upper end of x264's range for both offsets and gives the strongest smoothing.
    param.i_deblocking_filter_alphac0 = 6;
    param.i_deblocking_filter_beta = 6;
    if (!ApplyRateControl(*config, false)) {
        return false;
    }
    m_encoder = x264_encoder_open(&param);
    if (m_encoder == nullptr) {
        return false;
    }
    // A reopened encoder counts its timestamps from its own first picture.
    m_firstPictureMillis.reset();
    m_config = *config;
    return true;
}

// Sets the rate fields of the parameters from the record. An unknown method is refused when
// opening; a retune falls back to the average bitrate of 256 kbit/s.
bool CH264Encoder::ApplyRateControl(const H264EncoderConfig& config, bool allowFallback)
{
    x264_param_t& param = *m_param;
    std::int32_t bitrate = config.Bitrate;
    switch (config.RateControl) {
    case H264EncoderConfig::kRateControlAverageBitrate:
        param.rc.i_rc_method = X264_RC_ABR;
        param.rc.i_bitrate = bitrate;
        break;
    case H264EncoderConfig::kRateControlConstantRateFactor:
        param.rc.i_rc_method = X264_RC_CRF;
        param.rc.f_rf_constant = static_cast<float>(config.RateFactor);
        break;
    case H264EncoderConfig::kRateControlConstantQp:
        param.rc.i_rc_method = X264_RC_CQP;
        param.rc.i_qp_constant = config.Qp;
        break;
    default:
        if (!allowFallback) {
            return false;
        }
        // The local bitrate changes too, so that the VBV limits below follow the fallback and not
        // the record.
        bitrate = kRetuneFallbackKbps;
        param.rc.i_rc_method = X264_RC_ABR;
        param.rc.i_bitrate = bitrate;
        break;
    }
    if (config.EnableVbv) {
        // Equal values give a buffer of one second at the peak rate: 500 means 500 kbit/s and 500
        // kbit.
        param.rc.i_vbv_max_bitrate = bitrate;
        param.rc.i_vbv_buffer_size = bitrate;
    } else if (allowFallback) {
        // On a retune the parameters still hold the earlier limits, which would stay in force
        // unless cleared.
        param.rc.i_vbv_max_bitrate = 0;
        param.rc.i_vbv_buffer_size = 0;
    }
    return true;
}

std::int32_t CH264Encoder::NextTimestamp(std::int32_t callerTimeStamp)
{
    if (m_config.UseCallerTimestamp) {
        return callerTimeStamp;
    }
    // The first picture gets 0 and later ones the milliseconds since then: clock readings of 10000
    // and 10040 give 0 and 40. The monotonic clock keeps changes of the wall clock out of the
    // timestamps.
    std::int64_t now = oskit::Clock::current()->monotonicMillis();
    if (!m_firstPictureMillis) {
        m_firstPictureMillis = now;
    }
    return static_cast<std::int32_t>(now - *m_firstPictureMillis);
}

// True with a size of 0 means the picture was accepted but no frame came out; false means bad
// input or an encoder error.
bool CH264Encoder::Encode(bool forceKeyFrame, std::int32_t timeStamp, const std::uint8_t* picture,
                          std::int32_t length, std::int32_t* pts, std::uint8_t** frame, std::int32_t* size,
                          bool* keyFrame, const H264EncoderConfig* retune)
{
    if (m_encoder == nullptr || picture == nullptr) {
        return false;
    }
    const std::int64_t lumaBytes = static_cast<std::int64_t>(m_config.Width) * m_config.Height;
    const std::int64_t chromaBytes = lumaBytes / 4;
    // The planes below point straight into the caller's memory, so it must hold the whole picture:
    // 640x480 needs 307200 + 2 * 76800 = 460800 bytes.
    if (length < lumaBytes + 2 * chromaBytes) {
        return false;
    }
    x264_picture_t input;
    x264_picture_init(&input);
    input.img.i_csp = EncoderColorSpace(m_config.ColorSpace);
    input.img.i_plane = 3;
    auto* luma = const_cast<std::uint8_t*>(picture);  // x264 only reads the planes
    input.img.plane[0] = luma;
    // The planes are given in memory order. YV12 stores V before U, and i_csp tells x264 which of
    // the two comes first.
    input.img.plane[1] = luma + lumaBytes;
    input.img.plane[2] = luma + lumaBytes + chromaBytes;
    input.img.i_stride[0] = m_config.Width;
    input.img.i_stride[1] = m_config.Width / 2;
    input.img.i_stride[2] = m_config.Width / 2;
    input.i_pts = NextTimestamp(timeStamp);
    // An IDR picture lets a receiver begin decoding here without any earlier picture.
    input.i_type = forceKeyFrame ? X264_TYPE_IDR : X264_TYPE_AUTO;

    // The retune comes before the encoding call, ahead of this picture. Only the rate fields of
    // the record are used, and m_config keeps the values from opening.
    if (retune != nullptr) {
        ApplyRateControl(*retune, true);
        x264_encoder_reconfig(m_encoder, m_param.get());
    }

    x264_nal_t* nals = nullptr;
    int nalCount = 0;
    x264_picture_t output;
    int bytes = x264_encoder_encode(m_encoder, &nals, &nalCount, &input, &output);
    if (bytes < 0) {
        return false;
    }
    if (size != nullptr) {
        *size = 0;
    }
    if (bytes == 0 || nalCount == 0) {
        return true;
    }
    if (pts != nullptr) *pts = static_cast<std::int32_t>(output.i_pts);
    // x264 places the NAL units of one call back to back, so the first payload pointer and the
    // total byte count cover the whole frame.
    if (frame != nullptr) *frame = nals[0].p_payload;
    if (size != nullptr) *size = bytes;
    if (keyFrame != nullptr) *keyFrame = output.b_keyframe != 0;
    return true;
}

bool CH264Encoder::EncodeDelayed(std::int32_t* pts, std::uint8_t** frame, std::int32_t* size, bool* keyFrame)
{
    // False also serves as the end signal for a caller that drains in a loop.
    if (m_encoder == nullptr || x264_encoder_delayed_frames(m_encoder) <= 0) {
        return false;
    }
    x264_nal_t* nals = nullptr;
    int nalCount = 0;
    x264_picture_t output;
    // A null input picture asks x264 to output what it still holds.
    int bytes = x264_encoder_encode(m_encoder, &nals, &nalCount, nullptr, &output);
    if (bytes <= 0 || nalCount == 0) {
        return false;
    }
    if (pts != nullptr) *pts = static_cast<std::int32_t>(output.i_pts);
    if (frame != nullptr) *frame = nals[0].p_payload;
    if (size != nullptr) *size = bytes;
    if (keyFrame != nullptr) *keyFrame = output.b_keyframe != 0;
    return true;
}

void CH264Encoder::Close()
{
    if (m_encoder != nullptr) {
        x264_encoder_close(m_encoder);
        // The null pointer makes a repeated Close harmless and lets Configure run again.
        m_encoder = nullptr;
    }
}

bool CreateH264Encoder(IH264Encoder** encoder)
{
    // A non-null pointer is refused, since overwriting it would leak the encoder it refers to.
    if (encoder == nullptr || *encoder != nullptr) {
        return false;
    }
    *encoder = new CH264Encoder();
    return true;
}

void DestroyH264Encoder(IH264Encoder** encoder)
{
    if (encoder != nullptr) {
        delete *encoder;
        *encoder = nullptr;
    }
}
