/*
 * Drives WebRTC's voice engine and serves as the external transport of its channels. Recorded
 * packets come back from the engine through SendPacket and go on to the sink. Received packets
 * enter at ReveiceRTPPacket and reach a play channel either unchanged or, for Speex, decoded and
 * rebuilt as L16. The Speex decoder and the L16 sequence and timestamp counters belong to the
 * object, not to a channel. A null m_base means the engine could not be set up or has been
 * released, and the record and play calls then do nothing.
 */
#include "ZAVudeRIV/src/conf/engine/media/CTbVoe.h"

#include <algorithm>
#include <atomic>

#include "VoiceEngine/RtpHeader.h"
#include "VoiceEngine/VoEAudioProcessing.h"
#include "VoiceEngine/VoEBase.h"
#include "VoiceEngine/VoECodec.h"
#include "VoiceEngine/VoEHardware.h"
#include "VoiceEngine/VoENetwork.h"
#include "VoiceEngine/VoiceEngine.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/media/CTbSpeexDecoder.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbVoeSink.h"

namespace {

// Record payload types by codec index.
constexpr int kRecordPayloadTypes[] = {0, 8, 103, 102};
// Must equal the number of entries in the table above, because StartRecord uses it as the bound
// before indexing.
constexpr int kRecordCodecCount = 4;

constexpr uint32_t kRtpHeaderLength = 12;
constexpr uint8_t kSpeexPayloadType = 110;
constexpr uint8_t kL16PayloadType = 108;
// Samples per L16 packet: half of the 320-sample frame that kSpeexConfig's 16000 Hz yields. A
// different rate there needs a different step here.
constexpr uint32_t kL16TimestampStep = 160;
constexpr SpeexDecoderConfig kSpeexConfig{16000, 1};

constexpr uint32_t kReceiveLogEvery = 250;
constexpr uint32_t kSendLogEvery = 500;
// Shared by every CTbVoe in the process, and atomic so that packets can be counted from different
// threads. They only thin out the log: the first packet is logged, then one in every 250 received
// or 500 sent.
std::atomic<uint32_t> g_receivedPackets{0};
std::atomic<uint32_t> g_sentPackets{0};

const char* const kCodecListLine = "------------------Codec Supported--------------------------------";

// RTP fields and L16 samples travel high byte first whatever the host's byte order: 0x1234 becomes
// 0x12, 0x34.
void WriteBigEndian16(uint8_t* aOut, uint16_t aValue) {
  aOut[0] = static_cast<uint8_t>(aValue >> 8);
  aOut[1] = static_cast<uint8_t>(aValue);
}

void WriteBigEndian32(uint8_t* aOut, uint32_t aValue) {
  WriteBigEndian16(aOut, static_cast<uint16_t>(aValue >> 16));
  WriteBigEndian16(aOut + 2, static_cast<uint16_t>(aValue));
}

// Takes the pointer by reference so that the member itself ends up null; an interface that was
// never obtained is skipped.
template <typename Interface>
void ReleaseInterface(Interface*& aInterface) {
  if (aInterface) aInterface->Release();
  aInterface = nullptr;
}

}  // namespace

// A constructor cannot return failure, so a failed setup is torn down at once. That leaves m_base
// null, which IsUsable reports and CreateTbVoe checks.
CTbVoe::CTbVoe(ITbVoeSink* aSink) : m_sink(aSink) {
  if (!CreateWebRTCResources()) ReleaseWebRTCResources();
}

CTbVoe::~CTbVoe() {
  m_speexDecoder.reset();
  ReleaseWebRTCResources();
}

// Obtains the interfaces one after the other and stops at the first that fails. Those already
// obtained stay in their members for ReleaseWebRTCResources to give back, so a new early return
// needs no cleanup of its own.
bool CTbVoe::CreateWebRTCResources() {
  m_engine = webrtc::VoiceEngine::Create();
  if (!m_engine) {
    TB_LOG_ERROR("CTbVoe::CreateWebRTCResources Create WebRtc Instance Failed");
    return false;
  }
  m_base = webrtc::VoEBase::GetInterface(m_engine);
  if (!m_base) {
    TB_LOG_ERROR("CTbVoe::CreateWebRTCResources Get VOE Base interface Failed");
    return false;
  }
  if (m_base->Init() != 0) {
    TB_LOG_ERROR("CTbVoe::CreateWebRTCResources VOE base Init Failed");
    return false;
  }
  m_codec = webrtc::VoECodec::GetInterface(m_engine);
  if (!m_codec) {
    TB_LOG_ERROR("CTbVoe::CreateWebRTCResources Get Codec interface Failed");
    return false;
  }
  TB_LOG_INFO(kCodecListLine);
  // The log shows which payload types this engine build offers; FindRecordCodec can only select
  // from the same list.
  for (int i = 0; i < m_codec->NumOfCodecs(); ++i) {
    webrtc::CodecInst codec{};
    if (m_codec->GetCodec(i, codec) != 0) continue;
    TB_LOG_INFO("Codec.pltype = " << codec.pltype << " Codec.plname = " << codec.plname << " Codec.rate = " << codec.rate);
  }
  TB_LOG_INFO(kCodecListLine);
  m_audioProcessing = webrtc::VoEAudioProcessing::GetInterface(m_engine);
  if (!m_audioProcessing) {
    TB_LOG_ERROR("CTbVoe::CreateWebRTCResources Get audio processing interface Failed");
    return false;
  }
  // Failures in here are logged and do not fail the setup.
  ConfigureAudioProcessing();
  m_network = webrtc::VoENetwork::GetInterface(m_engine);
  if (!m_network) {
    TB_LOG_ERROR("CTbVoe::CreateWebRTCResources Get Network interface Failed");
    return false;
  }
  m_hardware = webrtc::VoEHardware::GetInterface(m_engine);
  if (!m_hardware) {
    TB_LOG_ERROR("CTbVoe::CreateWebRTCResources Get Hardware interface Failed");
    return false;
  }
  return true;
}

void CTbVoe::ConfigureAudioProcessing() {
  // Gain control is left as the engine has it.
  if (m_audioProcessing->SetEcStatus(true, webrtc::kEcAecm) != 0)
    TB_LOG_ERROR("CTbVoe::CreateWebRTCResources turn on ACE failed");
  if (m_audioProcessing->SetAecmMode(webrtc::kAecmSpeakerphone, true) != 0)
    TB_LOG_ERROR("CTbVoe::CreateWebRTCResources Set AEC mode failed");
  if (m_audioProcessing->SetNsStatus(true, webrtc::kNsUnchanged) != 0)
    TB_LOG_ERROR("CTbVoe::CreateWebRTCResources turn on NS failed");
}

void CTbVoe::ReleaseWebRTCResources() {
  if (m_base) {
    // Stops the capture and playout threads before any channel is deleted.
    m_base->Terminate();
    m_base->Release();
    m_base = nullptr;
  }
  ReleaseInterface(m_codec);
  ReleaseInterface(m_network);
  ReleaseInterface(m_audioProcessing);
  ReleaseInterface(m_hardware);
  // The engine goes last, after every interface obtained from it has been released.
  if (m_engine) webrtc::VoiceEngine::Delete(m_engine);
  m_recordChannel = -1;
  // Cleared only after Terminate above has stopped the capture thread, since SendPacket reads
  // m_sink without a lock.
  m_sink = nullptr;
}

// Builds the record channel step by step: create, pick the codec, attach the transport, start
// sending. When a step after CreateChannel fails, the channel stays in m_recordChannel, and the
// next StopRecord or StartRecord removes it.
bool CTbVoe::StartRecord(int aCodecIndex, int aBitrate) {
  if (!m_base) return false;
  // A negative index would read before the table: refused like an index above it.
  if (aCodecIndex < 0 || aCodecIndex >= kRecordCodecCount) {
    TB_LOG_ERROR("CTbVoe::StartRecord Codec is not supported, Codec = " << aCodecIndex << ", BitRate = " << aBitrate);
    return false;
  }
  // A record channel left from before would go on sending beside the new one.
  StopRecord();
  m_recordChannel = m_base->CreateChannel();
  if (m_recordChannel < 0) {
    TB_LOG_ERROR("CTbVoe::StartRecord CreateChannel Failed");
    return false;
  }
  // Failing to turn voice activity detection off is only logged; recording goes on, unlike after
  // the failures below.
  if (m_codec->SetVADStatus(m_recordChannel, false, webrtc::kVadConventional, false) != 0)
    TB_LOG_ERROR("CTbVoe::SetVADStatus Failed");
  TB_LOG_INFO("CTbVoe::StartRecord Create Record Channel Succeed, ChannelId = " << m_recordChannel);
  if (!FindRecordCodec(kRecordPayloadTypes[aCodecIndex])) return false;
  // Attached before StartSend, so that the first encoded packet already has somewhere to go.
  if (m_network->RegisterExternalTransport(m_recordChannel, *this) != 0) {
    TB_LOG_ERROR("CTbVoe::StartRecord RegisterExternalTransport error");
    return false;
  }
  if (m_base->StartSend(m_recordChannel) != 0) {
    TB_LOG_ERROR("CTbVoe::StartRecord StartSend error " << m_base->LastError());
    return false;
  }
  return true;
}

// Looks the payload type up in the engine's own codec list and hands the matching entry on whole,
// so the rate and packet size come from the engine. m_recordChannel must already hold the new
// channel.
bool CTbVoe::FindRecordCodec(int aPayloadType) {
  for (int i = 0; i < m_codec->NumOfCodecs(); ++i) {
    webrtc::CodecInst codec{};
    if (m_codec->GetCodec(i, codec) != 0 || codec.pltype != aPayloadType) continue;
    TB_LOG_INFO("Got Appointed Codec : Codec.pltype = " << codec.pltype << " Codec.plname = " << codec.plname
                                                         << " Codec.rate = " << codec.rate);
    m_codec->SetSendCodec(m_recordChannel, codec);
    return true;
  }
  TB_LOG_ERROR("CTbVoe::StartRecord codec not found, Codec = " << aPayloadType);
  return false;
}

// Undoes StartRecord in reverse order. A failing step is logged and the rest still run, so the
// channel id always ends at -1 and a second call does nothing.
void CTbVoe::StopRecord() {
  if (!m_base || m_recordChannel < 0) return;
  // StopSend returns once the capture thread has handed over its last packet.
  if (m_base->StopSend(m_recordChannel) != 0) TB_LOG_ERROR("CTbVoe::StopRecord StopSend Failed");
  if (m_network->DeRegisterExternalTransport(m_recordChannel) != 0)
    TB_LOG_ERROR("CTbVoe::StopRecord DeRegisterExternalTransport error = " << m_base->LastError());
  if (m_base->DeleteChannel(m_recordChannel) != 0) TB_LOG_ERROR("CTbVoe::StopRecord DeleteChannel Failed");
  m_recordChannel = -1;
}

// aChannelId is written only on success. The new channel stays silent until StartPlay.
bool CTbVoe::CreatePlayChannel(int& aChannelId) {
  if (!m_base) return false;
  const int channel = m_base->CreateChannel();
  if (channel < 0) {
    TB_LOG_ERROR("CTbVoe::CreatePlayChannel Failed");
    return false;
  }
  TB_LOG_INFO("CTbVoe::CreatePlayChannel ChannelId = " << channel);
  if (m_network->RegisterExternalTransport(channel, *this) != 0) {
    TB_LOG_ERROR("CTbVoe::CreatePlayChannel RegisterExternalTransport error, ChannelID = " << channel);
    return false;
  }
  aChannelId = channel;
  return true;
}

void CTbVoe::DestroyPlayChannel(int aChannelId) {
  if (!m_base) return;
  TB_LOG_INFO("CTbVoe::DestroyPlayChannel ChannelId = " << aChannelId);
  // The playout thread must be done with the channel before it goes; a stopped channel answers
  // this with a harmless refusal.
  m_base->StopPlayout(aChannelId);
  if (m_network->DeRegisterExternalTransport(aChannelId) != 0)
    TB_LOG_ERROR("CTbVoe::DestroyPlayChannel DeRegisterExternalTransport error = " << m_base->LastError());
  if (m_base->DeleteChannel(aChannelId) != 0) TB_LOG_ERROR("CTbVoe::DestroyPlayChannel DeleteChannel Failed");
}

bool CTbVoe::StartPlay(int aChannelId) {
  if (!m_base) return false;
  TB_LOG_INFO("CTbVoe::StartPlay ChannelId = " << aChannelId);
  if (m_base->StartPlayout(aChannelId) != 0) {
    TB_LOG_ERROR("CTbVoe::StartPlay StartPlayout error " << m_base->LastError());
    return false;
  }
  return true;
}

void CTbVoe::StopPlay(int aChannelId) {
  if (!m_base) return;
  TB_LOG_INFO("CTbVoe::StopPlay StopPlay ChannelId = " << aChannelId);
  if (m_base->StopPlayout(aChannelId) != 0) TB_LOG_ERROR("CTbVoe::StopPlay StopPlayout error");
}

// Switches echo control at run time. On selects the loud speakerphone mode, a step up from the
// speakerphone mode of ConfigureAudioProcessing. The result is true even when the engine refuses,
// so failures show only in the log.
bool CTbVoe::SetAecmMode(bool aOn) {
  if (!m_audioProcessing) return true;
  TB_LOG_INFO("CTbVoe::SetAecmMode enter, on = " << aOn);
  if (aOn) {
    if (m_audioProcessing->SetEcStatus(true, webrtc::kEcAecm) != 0)
      TB_LOG_ERROR("CTbVoe::SetAecmMode SetEcStatus failed");
    if (m_audioProcessing->SetAecmMode(webrtc::kAecmLoudSpeakerphone, true) != 0)
      TB_LOG_ERROR("CTbVoe::SetAecmMode SetAecmMode failed");
  } else if (m_audioProcessing->SetEcStatus(false, webrtc::kEcUnchanged) != 0) {
    TB_LOG_ERROR("CTbVoe::SetAecmMode SetEcStatus failed");
  }
  TB_LOG_INFO("CTbVoe::SetAecmMode leave");
  return true;
}

void CTbVoe::ReveiceRTPPacket(int aChannelId, const uint8_t* aPacket, uint32_t aLength) {
  if (!m_network) {
    TB_LOG_ERROR("CTbVoe::ReveiceRTPPacket Voe Network Interface not existed");
    return;
  }
  // Counted before the checks below, so packets that are then dropped count too.
  if (g_receivedPackets++ % kReceiveLogEvery == 0)
    TB_LOG_INFO("CTbVoe::ReveiceRTPPacket ChannelId = " << aChannelId << ", Len = " << aLength);
  // Shorter than its header: nothing a decoder could be given.
  if (!aPacket || aLength < kRtpHeaderLength) return;
  // The top bit of this byte is the RTP marker and not part of the type: 0xEE masked with 0x7F is
  // 110, still Speex.
  if ((aPacket[1] & 0x7F) == kSpeexPayloadType) {
    ReceiveSpeexPacket(aChannelId, aPacket, aLength);
    return;
  }
  PassToChannel(aChannelId, aPacket, aLength);
}

// Decodes one Speex frame and splits it into two L16 packets. A 320-sample frame is 640 bytes, so
// each half carries 320 bytes, or 160 samples, behind a 12-byte header. The packets are 332 bytes
// each and lie back to back in m_rtpBuffer. A packet that cannot be parsed or decoded is dropped
// without touching the L16 counters.
void CTbVoe::ReceiveSpeexPacket(int aChannelId, const uint8_t* aPacket, uint32_t aLength) {
  // CreateSpeexDecoder returns true only when it made a decoder, so Init runs once, on the first
  // Speex packet. After a failed Init the decoder is dropped, and the next packet tries again.
  if (CreateSpeexDecoder(m_speexDecoder) && !m_speexDecoder->Init(&kSpeexConfig, nullptr)) {
    m_speexDecoder.reset();
    return;
  }
  // Contributing sources, an extension or padding are no part of the Speex frame.
  const auto header = voe::RtpHeader::parse(aPacket, aLength);
  if (!header) return;
  const int16_t* samples = nullptr;
  uint32_t decodedBytes = 0;
  if (!m_speexDecoder->Decode(aPacket + header->payloadOffset, static_cast<uint32_t>(header->payloadLength), &samples,
                              &decodedBytes) ||
      !samples || decodedBytes == 0)
    return;
  const uint32_t halfBytes = decodedBytes / 2;
  const uint32_t packetLength = halfBytes + kRtpHeaderLength;
  // Both packets must fit before either is written: here 2 * 332 = 664 of 2000 bytes.
  if (2 * packetLength > m_rtpBuffer.size()) return;
  for (int half = 0; half < 2; ++half) {
    uint8_t* out = m_rtpBuffer.data() + half * packetLength;
    // RTP version 2 with no padding, extension or contributing sources, which makes the header
    // exactly 12 bytes.
    out[0] = 0x80;
    out[1] = kL16PayloadType;
    // The sequence wraps from 65535 to 0, as RTP expects. Sequence and timestamp are counted here
    // instead of copied, because one incoming packet becomes two.
    WriteBigEndian16(out + 2, m_l16Sequence++);
    WriteBigEndian32(out + 4, m_l16Timestamp);
    m_l16Timestamp += kL16TimestampStep;
    // The sender's source, so that the play channel sees one stream per sender.
    std::copy(aPacket + 8, aPacket + 12, out + 8);
    // halfBytes counts bytes while samples steps in 16-bit units, so the second half starts at
    // sample 160, not 320.
    const int16_t* part = samples + half * (halfBytes / 2);
    for (uint32_t i = 0; i < halfBytes / 2; ++i) WriteBigEndian16(out + kRtpHeaderLength + 2 * i, static_cast<uint16_t>(part[i]));
    PassToChannel(aChannelId, out, packetLength);
  }
}

void CTbVoe::PassToChannel(int aChannelId, const uint8_t* aPacket, uint32_t aLength) {
  if (m_network->ReceivedRTPPacket(aChannelId, aPacket, aLength) != 0)
    TB_LOG_ERROR("CTbVoe::ReceivedRTPPacket Failed nLen = " << aLength);
}

// Called by the engine with each encoded packet. The sink gets the engine's own memory, not a
// copy, and the channel number it sees is always 0.
int CTbVoe::SendPacket(const void* aData, size_t aLength) {
  if (g_sentPackets++ % kSendLogEvery == 0) TB_LOG_INFO("CVoEWebRTC::SendPacket Size = " << aLength);
  if (m_sink) m_sink->OnAudioRecordData(0, static_cast<const uint8_t*>(aData), static_cast<uint32_t>(aLength));
  return 1;
}

// RTCP is dropped but reported as sent.
int CTbVoe::SendRTCPPacket(const void*, size_t) { return 1; }

std::unique_ptr<ITbVoe> CreateTbVoe(ITbVoeSink* aSink) {
  if (!aSink) return nullptr;
  auto voe = std::make_unique<CTbVoe>(aSink);
  if (!voe->IsUsable()) return nullptr;
  return voe;
}
