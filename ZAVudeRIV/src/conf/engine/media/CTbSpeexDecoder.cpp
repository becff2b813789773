/*
 * Wraps one libspeex decoder and the sample buffer it writes into. Init creates the state and
 * sizes the buffer, Decode overwrites that buffer on each call, and Uninit, which the destructor
 * also runs, frees both. A non-null m_state marks the object as initialised, and m_bits is set up
 * and destroyed together with it.
 */
#include "ZAVudeRIV/src/conf/engine/media/CTbSpeexDecoder.h"

namespace {

constexpr int32_t kMaxSampleRate = 48000;
constexpr int32_t kNarrowbandUpTo = 12500;
constexpr int32_t kWidebandUpTo = 25000;
// Room beyond the configured frames, as the buffer has always had.
constexpr int32_t kSpareSamples = 1000;

// The bounds are inclusive: 16000 is above 12500 but not above 25000, so it gets the wideband
// mode.
const SpeexMode* ModeForRate(int32_t aRate) {
  if (aRate <= kNarrowbandUpTo) return speex_lib_get_mode(SPEEX_MODEID_NB);
  if (aRate <= kWidebandUpTo) return speex_lib_get_mode(SPEEX_MODEID_WB);
  return speex_lib_get_mode(SPEEX_MODEID_UWB);
}

}  // namespace

CTbSpeexDecoder::~CTbSpeexDecoder() { Uninit(); }

bool CTbSpeexDecoder::Init(const SpeexDecoderConfig* aConfig, void* /*aUser*/) {
  // A second Init is refused until Uninit has run, as it would overwrite and leak the live state.
  if (!aConfig || m_state || aConfig->sampleRate > kMaxSampleRate) return false;
  m_state = speex_decoder_init(ModeForRate(aConfig->sampleRate));
  if (!m_state) return false;
  int enhance = 1;
  speex_decoder_ctl(m_state, SPEEX_SET_ENH, &enhance);
  speex_decoder_ctl(m_state, SPEEX_GET_FRAME_SIZE, &m_frameSize);
  // Packets always carry one frame; the configured count only makes room.
  m_framesPerPacket = 1;
  const int32_t configuredFrames = aConfig->framesPerPacket > 0 ? aConfig->framesPerPacket : 1;
  // At 16000 Hz a frame is 320 samples, so one configured frame gives 320 + 1000 = 1320 samples.
  m_samples.assign(static_cast<size_t>(configuredFrames) * m_frameSize + kSpareSamples, 0);
  speex_bits_init(&m_bits);
  return true;
}

bool CTbSpeexDecoder::Decode(const uint8_t* aData, uint32_t aSize, const int16_t** aOut, uint32_t* aOutLength) {
  *aOut = nullptr;
  *aOutLength = 0;
  if (!m_state || !aData || aSize == 0) return false;
  speex_bits_read_from(&m_bits, reinterpret_cast<const char*>(aData), static_cast<int>(aSize));
  for (int32_t frame = 0; frame < m_framesPerPacket; ++frame) {
    const int result = speex_decode_int(m_state, &m_bits, m_samples.data() + frame * m_frameSize);
    // -1 is the end of the stream and -2 a corrupt one; a negative remainder means the frame read
    // past the packet's end.
    if (result == -1 || result == -2 || speex_bits_remaining(&m_bits) < 0) return false;
  }
  *aOut = m_samples.data();
  *aOutLength = static_cast<uint32_t>(m_framesPerPacket * m_frameSize * 2);
  return true;
}

void CTbSpeexDecoder::Uninit() {
  if (!m_state) return;
  speex_decoder_destroy(m_state);
  m_state = nullptr;
  speex_bits_destroy(&m_bits);
  m_samples.clear();
  m_samples.shrink_to_fit();
}

bool CreateSpeexDecoder(std::unique_ptr<ISpeexDecoder>& aDecoder) {
  if (aDecoder) return false;
  aDecoder = std::make_unique<CTbSpeexDecoder>();
  return true;
}
