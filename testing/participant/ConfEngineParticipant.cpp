// One participant of a meeting in a process of its own, driven by a test through its standard
// input and reporting on its standard output. It runs the conference engine as the SDK core does:
// the engine's initialisation on the network thread, its heartbeat every 10 ms on the main thread.
//
// Commands, one a line (fields separated by single spaces):
//   init | clienttype TYPE | join FILE (the join configuration) | roster | options | sethost UID | setpresenter UID
//   globalperm REMOVE ADD ALL | control REMOVE ADD | handup | handdown | mic | camera CHANNEL
//   reqaudio | reqvideo CHANNEL | stopaudio | msg UID CODE TEXT [PARAM1] | large UID CODE BYTES
//   kick UID | startroll VALUE | answerroll | stoproll | synchro ON | syncinfo MODULE DOC PAGE
//   layout MODE UID CHANNEL POSITION | primary UID CHANNEL | mtgstate STATE | intrct STATUS
//   record | cdn | cdnclose | gateway | sendaudio BYTES | sendvideo BYTES | watch PATH | haspath PATH
//   offered | subscribe UID CHANNEL | bitrate UID CHANNEL LEVEL | codec PAYLOADTYPE
//   tone LEVEL COUNT | mosaic LAYOUT MODE | voice INPUT OUTPUT [DELAY GAIN]
//   played | flushwait | deliverwait | call ON | headset ON | leave CLOSE | exit
//   forge TYPE ACTION ATTRIB PATH HEX | forgetone PATH LEVEL SSRC | forgevideo PATH BYTES
//   forgemsg PATH FLAGS HEX | fetch PATH | flood COUNT ATTRIB PATH HEX
// "clienttype" names the kind of client the participant joins as (3, a phone, unless named). "msg" sends a
// control message (to everybody with uid 0) whose first parameter is PARAM1 (0 unless named).
// The engine's reports of a participant asking to go interactive and of a low-attention reminder
// come as "event requpgrade UID" and "event lowattention UID"; the gateway's copy of a message,
// when the engine is handed it, as "event msgdata ACTION CODE TARGET BYTES" (the PDU's code,
// target uid and data length).
// "watch" subscribes to another participant's media resource as a media module would and reports
// each frame as "event media PATH BYTES MD5". "haspath" answers 1 while the meeting tree as this
// participant holds it has the node, else 0. "offered" lists the videos the engine offers as
// "offered UID:CHANNEL:NAME ..."; "subscribe" and "bitrate" watch one of them by its main stream
// or through the gateway's transcoding at a level.
// "codec" sets the audio codec asked of the gateway and sent in; "tone" sends COUNT RTP packets of
// 20 ms of a 500 Hz tone of amplitude LEVEL in it as the own audio. The audio the engine hands on
// is decoded and reported as "event audio LEVEL SSRC" (its peak rounded to 500, and the packets'
// synchronisation source) whenever either changes, and its state as
// "event audiostatus ENABLED".
// "voice" gives the participant the SDK core's audio kit on a file device (WAV in and out, "-" for
// none), which takes the engine's audio from then on in place of the reports above: its own audio
// is recorded from INPUT while granted, reported as "event voicerecord MICROS", and what it hears
// is played into OUTPUT from "event voiceplay MICROS" on until "event voicestop MICROS"
// (monotonic clock). With DELAY (ms) and GAIN (percent) the device's microphone also hears its
// loudspeaker, that much later and that loud. "played" answers how many samples it has played;
// "flushwait" and "deliverwait" answer how long, in µs on average, its audio waited for the
// conference timer that sends it and received audio for the heartbeat that collects it (of each
// batch the oldest packet), or -1 outside a meeting.
// "forge" writes one update of any path with the bytes the hex names ("-" for none), as a
// participant without the right may try; "forgetone" writes one packet of the tone in the codec
// sent in, with that synchronisation source, as a modify of the path; "forgevideo" writes a frame
// of BYTES bytes behind its stream header as a modify of the path; "forgemsg" sends the bytes as a
// message on the path with the send flags (1: to the owner of the path's node); "fetch" asks for
// the content of a large message's node as its receiver would and reports it when it comes as
// "event fetched PATH BYTES MD5" (the engine hears no large message from then on); "flood" writes
// the bytes to the path COUNT times at once (a create where it does not stand, then modifies), as
// fast as the data exchange takes them, reporting "event flooded N" after each thousand taken. Video
// frames the engine hands on are reported as "event video UID:CHANNEL BYTES MD5".
// "call" begins (1) or ends (0) a phone call that interrupts the audio session, reported as
// "event call ON MICROS"; "headset" plugs (1) or pulls (0) a headset.
// Each answers "result COMMAND VALUE". The engine's reports come as "event NAME VALUES...".
// Like an application, it rejoins by itself whenever the engine reports a lost meeting or a failed
// join that may be rejoined, reporting "rejoin RESULT".

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "VoiceEngine/CodecList.h"
#include "VoiceEngine/RtpHeader.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfEduEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/TBVideoLayout.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/engine/logws/ITbConfWebService.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBAudioModuleKitImpl.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/Md5.h"
#include "oskit/media/FileAudioDevice.h"
#include "oskit/media/LoopbackAudioDevice.h"
#include "platform/network/RtThreadManager.h"
#include "platform/sdemp/SdempDefines.h"
#include "testing/participant/EngineCommands.h"
#include "testing/participant/MediaKitsConfReceiver.h"
#include "testing/participant/StdinCommandLoop.h"

namespace {

void Say(const std::string& aLine) { std::cout << aLine << std::endl; }

CTBConfBusiness* g_engine = nullptr;
// The kind of client the participant joins as.
int g_clientType = 3;
// The engine said the meeting may be rejoined; the next turn of the main loop does it, outside the
// engine's callback.
bool g_rejoinWanted = false;

// The conference log entry the SDK core reports at joining (1) and leaving (2); the leave waits
// for its answer, so that it is sent before the process ends.
void ReportConfLog(int aUserAction, bool aWait) {
  const std::string option = "meetingId=" + std::to_string(g_engine->GetConfId()) +
                             ";sequenceId=" + std::to_string(g_engine->GetMyUid()) +
                             ";userAction=" + std::to_string(aUserAction);
  g_engine->GetConfWebService()->SendToLogService(aWait, g_engine->GetLogWsdl(), "", "4", option.c_str());
}

std::string MonotonicMicros() { return std::to_string(oskit::Clock::current()->monotonicMicros()); }

// The SDK core's audio kit on a file device, once the test asks for voice; before that it hands
// nothing on.
class Voice : public CTbConfBusinessSink {
 public:
  // aEchoDelayMillis of 0: the microphone does not hear the loudspeaker.
  void Start(const std::string& aInput, const std::string& aOutput, int aEchoDelayMillis, double aEchoGain) {
    Stop();
    const std::string input = aInput == "-" ? "" : aInput, output = aOutput == "-" ? "" : aOutput;
    if (aEchoDelayMillis > 0)
      m_device = std::make_shared<oskit::LoopbackAudioDevice>(input, output, aEchoDelayMillis, aEchoGain);
    else
      m_device = std::make_shared<oskit::FileAudioDevice>(input, output);
    oskit::AudioDevices::install(m_device);
    m_context = std::make_unique<ConferenceContext>(g_engine);
    m_kit = TBAudioModuleKitImpl::initWithAppContext(m_context.get());
    m_kit->initModule();
    setAudioSink(m_kit.get());
    m_kitsReceiver.setAudioKit(m_kit.get());
    setConfSink(&m_kitsReceiver);
    g_engine->SetMobileMediaEvHandler(this);
  }
  // The kit goes first: its threads are joined before the device closes its file.
  void Stop() {
    if (!m_kit) return;
    setConfSink(nullptr);
    m_kitsReceiver.setAudioKit(nullptr);
    setAudioSink(nullptr);
    m_kit->unInitModule();
    m_kit.reset();
    oskit::AudioDevices::install(nullptr);
    m_device.reset();
  }
  size_t Played() const { return m_device ? m_device->playedSamples() : 0; }

  void OnMyAudioEnabled() override {
    if (m_kit) Say("event voicerecord " + MonotonicMicros());
    CTbConfBusinessSink::OnMyAudioEnabled();
  }
  void TbConfMobileMediaEv_OnConfAudioStatusChanged(uint16_t aUid, bool aEnabled) override {
    Say((aEnabled ? "event voiceplay " : "event voicestop ") + MonotonicMicros());
    CTbConfBusinessSink::TbConfMobileMediaEv_OnConfAudioStatusChanged(aUid, aEnabled);
  }

 private:
  std::shared_ptr<oskit::FileAudioDevice> m_device;
  std::unique_ptr<ConferenceContext> m_context;
  std::unique_ptr<TBAudioModuleKitImpl> m_kit;
  MediaKitsConfReceiver m_kitsReceiver;
};

Voice g_voice;

class Reporter : public ITbConfBusinessSink, public ITbConfEduEvHandler {
 public:
  void TbConfSink_OnMeetingJoined(uint32_t aResult, bool aRejoin) override {
    Say("event joined " + std::to_string(aResult) + " " + std::to_string(aRejoin));
    g_voice.TbConfSink_OnMeetingJoined(aResult, aRejoin);
    g_rejoinWanted = aResult != 0 && aRejoin;
    if (aResult == 0 && !m_reported) ReportConfLog(1, false);
    m_reported = true;
  }
  bool TbConfSink_OnMeetingLeft(uint32_t aReason, bool aRejoin) override {
    Say("event left " + std::to_string(aReason) + " " + std::to_string(aRejoin));
    g_voice.TbConfSink_OnMeetingLeft(aReason, aRejoin);
    g_rejoinWanted = aRejoin;
    return true;
  }
  void TbConfSink_OnUserJoined(CTBUserEx* aUser) override {
    Say("event userjoined " + std::to_string(aUser->uid) + " " + aUser->szNameUtf8);
  }
  void TbConfSink_OnUserLeft(CTBUserEx* aUser, bool aClosed) override {
    Say("event userleft " + std::to_string(aUser->uid));
  }
  void TbConfSink_OnRecvModifyHost(TBUserID aOld, TBUserID aNew) override {
    Say("event host " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  void TbConfSink_OnRecvModifyPresenter(TBUserID aOld, TBUserID aNew) override {
    Say("event presenter " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  void TbConfSink_OnRecvModifyASSponsor(TBUserID aOld, TBUserID aNew) override {
    Say("event sponsor " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  void TbConfSink_OnRecvModifyGlobalPermission(uint32_t aOld, uint32_t aNew) override {
    Say("event globalperm " + std::to_string(aNew));
  }
  void OnRecvModifyGlobalControl(uint32_t aOld, uint32_t aNew) override {
    Say("event control " + std::to_string(aNew));
  }
  void TbConfSink_OnMyPermissionChanged(uint32_t aOld, uint32_t aNew) override {
    Say("event mypermission " + std::to_string(aNew));
  }
  void TbConfSink_OnUserStatusChanged(CTBUserEx* aUser, uint32_t aOld) override {
    Say("event userstatus " + std::to_string(aUser->uid) + " " + std::to_string(aUser->status));
  }
  void TbConfSink_OnUserPermissionChanged(CTBUserEx* aUser, uint32_t aOld) override {
    Say("event userpermission " + std::to_string(aUser->uid) + " " + std::to_string(aUser->permission));
  }
  void TbConfSink_OnMyAudioReqRejectByHost(uint32_t aMax) override {
    Say("event audiorejected " + std::to_string(aMax));
    g_voice.TbConfSink_OnMyAudioReqRejectByHost(aMax);
  }
  void TbConfSink_OnMyVideoReqRejectByHost(uint8_t, int32_t aChannel, uint32_t aMax) override {
    Say("event videorejected " + std::to_string(aChannel) + " " + std::to_string(aMax));
  }
  void OnMyAudioEnabled() override {
    Say("event myaudio 1");
    g_voice.OnMyAudioEnabled();
  }
  void OnMyAudioDisabled() override {
    Say("event myaudio 0");
    g_voice.OnMyAudioDisabled();
  }
  void OnMyVideoEnabled(uint8_t, int32_t aChannel) override { Say("event myvideo " + std::to_string(aChannel) + " 1"); }
  void OnMyVideoDisabled(uint8_t, int32_t aChannel) override {
    Say("event myvideo " + std::to_string(aChannel) + " 0");
  }
  void TbConfSink_OnMyKickoutByHost() override { Say("event kickedout"); }
  void TbConfSink_OnMeetingMsgFromPeer(int32_t aMsg, TBUserID, TBUserID aSender, const char* aText, int32_t, int32_t,
                                       int32_t, uint32_t aLength, const unsigned char* aData) override {
    const std::string data(reinterpret_cast<const char*>(aData), aLength);
    Say("event peermsg " + std::to_string(aMsg) + " " + std::to_string(aSender) + " " + std::to_string(aLength) + " " +
        oskit::HexText::lowercase(oskit::Md5::digest(data)) + " " + (aText && *aText ? aText : "-"));
  }
  void TbConfSink_OnMyStatusChanged(uint32_t, uint32_t aNew) override { Say("event mystatus " + std::to_string(aNew)); }
  void OnRecvConfSynchrChanged() override { Say("event confsynchr " + std::to_string(g_engine->GetConfSynchr())); }
  void TbConfSink_OnSyncInfoChanged(const TBSYNCINFO* aInfo) override {
    Say("event syncinfo " + std::to_string(aInfo->nModuleType) + " " + std::to_string(aInfo->nDocId) + " " +
        std::to_string(aInfo->nPageId));
  }
  // A new video layout: its mode and the cells in use, as uid:channel:position.
  void TbConfSink_OnSynchrChanged(TBSYNCINFO*, int aKind, int) override {
    if (aKind != 1) return;
    TBVideoLayout layout;
    std::memcpy(&layout, g_engine->GetSyncData(), sizeof(layout));
    std::string line = "event layout " + std::to_string(layout.values[0]);
    for (const TBVideoLayout::Cell& cell : layout.cells)
      if (cell.uid)
        line += " " + std::to_string(cell.uid) + ":" + std::to_string(cell.channelId) + ":" +
                std::to_string(cell.position);
    Say(line);
  }
  void TbConfSink_OnRecvModifyPrimaryVideo(const TBPrimaryVideoInfo*, const TBPrimaryVideoInfo* aNew) override {
    Say("event primaryvideo " + std::to_string(aNew->uidPrimary) + " " + std::to_string(aNew->nPrimaryChannelId));
  }
  void OnMtgStatusChanged(uint32_t aOld, uint32_t aNew, uint64_t) override {
    Say("event mtgstate " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  void OnReqIntrctStatusChanged(uint32_t aOld, uint32_t aNew) override {
    Say("event intrct " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  void OnRecvCallRoll(uint16_t aCaller, uint32_t aValue) override {
    Say("event callroll " + std::to_string(aCaller) + " " + std::to_string(aValue));
  }
  void OnStopCallRoll(uint16_t aCaller) override { Say("event stopcallroll " + std::to_string(aCaller)); }
  void OnRecvCallRollResponse(uint16_t aAnswerer) override { Say("event callrollresponse " + std::to_string(aAnswerer)); }
  void OnReqUpgradeToInteractive(uint16_t aUid) override { Say("event requpgrade " + std::to_string(aUid)); }
  void OnLowAttentionReminder(uint16_t aUid) override { Say("event lowattention " + std::to_string(aUid)); }
  void TbConfSink_OnRecvResourceUpdate(const sdemp_update_record* aItem) override {
    if (!aItem->path || std::string_view(aItem->path) != "/MeetingMgr/MsgData") return;
    CTBPduSwstpMsgData pdu;
    if (aItem->param_bs.data && aItem->param_bs.len) {
      CTBMemArchive archive(reinterpret_cast<unsigned char*>(const_cast<char*>(aItem->param_bs.data)),
                            aItem->param_bs.len, false);
      pdu.SerializeFromArchive(archive);
    }
    Say("event msgdata " + std::to_string(aItem->action) + " " + std::to_string(pdu.GetMsg()) + " " +
        std::to_string(pdu.GetTargetUid()) + " " + std::to_string(pdu.GetData().size()));
  }

 private:
  bool m_reported = false;
};

// The tone every participant sends: whole periods to a 20 ms packet, so that every speaker's tone
// starts each packet in phase and levels add up in the gateway's mix whatever the codec.
constexpr double kToneHertz = 500;

// The audio the media manager hands on, as the audio module would play it: decoded in its codec,
// the packet's peak standing for the tone's level.
class MediaReporter : public ITbConfMobileMediaEvHandler {
 public:
  void TbConfMobileMediaEv_OnConfAudioDataRecv(uint16_t aUid, const uint8_t* aData, uint32_t aLength) override {
    const auto header = voe::RtpHeader::parse(aData, aLength);
    if (!header) return;
    // A decoder for each stream, as the codecs that predict carry state from packet to packet.
    auto& decoder = m_decoders[{aUid, header->ssrc, header->payloadType}];
    if (!decoder) decoder = voe::CodecList::makeDecoder(header->payloadType);
    m_samples.clear();
    if (!decoder || !decoder->decode(aData + header->payloadOffset, header->payloadLength, m_samples)) return;
    int peak = 0;
    for (const int16_t sample : m_samples) peak = std::max(peak, std::abs(int(sample)));
    const int level = (peak + 250) / 500 * 500;
    if (level == m_level && header->ssrc == m_source) return;
    m_level = level;
    m_source = header->ssrc;
    Say("event audio " + std::to_string(level) + " " + std::to_string(m_source));
  }
  void TbConfMobileMediaEv_OnConfAudioStatusChanged(uint16_t, bool aEnabled) override {
    Say("event audiostatus " + std::to_string(aEnabled));
  }
  void TbConfMobileMediaEv_OnConfPrimaryVideoDataRecv(uint16_t aUid, uint32_t aChannel, const VideoStreamHeader*,
                                                      const uint8_t* aPayload, uint32_t aLength) override {
    const std::string payload(reinterpret_cast<const char*>(aPayload), aLength);
    Say("event video " + std::to_string(aUid) + ":" + std::to_string(aChannel) + " " + std::to_string(aLength) + " " +
        oskit::HexText::lowercase(oskit::Md5::digest(payload)));
  }

 private:
  std::map<std::tuple<uint16_t, uint32_t, uint8_t>, std::unique_ptr<voe::AudioDecoder>> m_decoders;
  std::vector<int16_t> m_samples;
  int m_level = -1;
  uint32_t m_source = 0;
};

// The own audio: RTP packets of 20 ms of the tone at a level, in the codec asked of the gateway.
class ToneSender {
 public:
  // Every participant's own packets carry source 1; µ-law until a codec is asked for.
  ToneSender() {
    m_header.ssrc = 1;
    SetCodec(0);
  }

  void SetSource(uint32_t aSsrc) { m_header.ssrc = aSsrc; }
  void SetCodec(uint8_t aPayloadType) {
    const webrtc::CodecInst* codec = voe::CodecList::find(aPayloadType);
    m_encoder = codec ? voe::CodecList::makeEncoder(*codec) : nullptr;
    m_header.payloadType = aPayloadType;
  }

  // Nothing when the codec is not the engine's.
  std::string NextPacket(int16_t aLevel) {
    if (!m_encoder) return {};
    std::vector<int16_t> samples(m_encoder->packetSamples());
    const double rate = m_encoder->sampleRate();
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<int16_t>(std::lround(aLevel * std::sin(2 * M_PI * kToneHertz * double(i) / rate)));
    std::vector<uint8_t> payload, packet;
    if (!m_encoder->encode(samples.data(), payload)) return {};
    m_header.write(payload, packet);
    ++m_header.sequence;
    m_header.timestamp += static_cast<uint32_t>(samples.size());
    return {packet.begin(), packet.end()};
  }

 private:
  std::unique_ptr<voe::AudioEncoder> m_encoder;
  voe::RtpHeader m_header;
};

ToneSender g_tones;

std::string RosterLine(CTBConfBusiness& aEngine) {
  std::string line = "roster";
  for (uint32_t i = 0; i < aEngine.GetUserCount(); ++i) {
    const CTBUserEx* user = aEngine.GetUserByIndex(i);
    const char* role = aEngine.IsHostUid(user->uid) ? "host" : (aEngine.IsPresenterUid(user->uid) ? "presenter" : "attendee");
    line += " " + std::to_string(user->uid) + ":" + user->szNameUtf8 + ":" + role + ":" + std::to_string(user->status) +
            ":" + std::to_string(user->permission);
  }
  return line;
}

// The media of a watched resource, as the data exchange delivers it on its registration.
int32_t OnWatchedMedia(void*, uint32_t, int16_t aType, uint32_t, uint32_t aValue2, void* aData) {
  if (aType != SDEMP_MSG_TYPE_RESOURCE_UPDATE || !aData) return 0;
  const auto* items = static_cast<const sdemp_update_record*>(aData);
  for (uint32_t i = 0; i < (aValue2 & 0xFFFF); ++i) {
    if (items[i].action != 3) continue;
    const std::string frame(items[i].param_bs.data ? items[i].param_bs.data : "", items[i].param_bs.len);
    Say(std::string("event media ") + items[i].path + " " + std::to_string(frame.size()) + " " +
        oskit::HexText::lowercase(oskit::Md5::digest(frame)));
  }
  return 0;
}

int32_t OnFetchedContent(void*, uint32_t, int16_t aType, uint32_t, uint32_t aValue2, void* aData) {
  if (aType != SDEMP_MSG_TYPE_RESOURCE_UPDATE || !aData) return 0;
  const auto* items = static_cast<const sdemp_update_record*>(aData);
  for (uint32_t i = 0; i < (aValue2 & 0xFFFF); ++i) {
    if (items[i].action != SDEMP_ACTION_DOC_SHARE_COMPLETE) continue;
    const std::string content(items[i].param_bs.data ? items[i].param_bs.data : "", items[i].param_bs.len);
    Say(std::string("event fetched ") + items[i].path + " " + std::to_string(content.size()) + " " +
        oskit::HexText::lowercase(oskit::Md5::digest(content)));
  }
  return 0;
}

// The bytes a test sends as one audio packet or the payload of one video frame.
std::string MediaBytes(uint32_t aBytes) { return std::string(aBytes, 'm'); }

// One update of the path as the participant writes it; the data exchange's result.
int Forge(CTBConfBusiness& aEngine, uint8_t aType, uint8_t aAction, uint8_t aAttrib, const std::string& aPath,
          const std::string& aBytes) {
  sdemp_update_record record;
  record.data_type = aType;
  record.action = aAction;
  record.attrib = aAttrib;
  record.path = aPath.c_str();
  record.param_dw2 = 0xFFFFFFFF;
  // A document's node announces the length of its content.
  if (aType == SDEMP_DATA_TYPE_DOC_SHARE && aAction == SDEMP_ACTION_CREATE)
    record.param_dw = static_cast<uint32_t>(aBytes.size());
  record.param_bs.len = static_cast<uint32_t>(aBytes.size());
  record.param_bs.data = aBytes.empty() ? nullptr : aBytes.data();
  return sdemp_conf_modify(aEngine.GetConfHandle(), 1, &record);
}

// The bytes as a message on the path, as the participant sends one; the data exchange's result.
int SendMessageOnPath(CTBConfBusiness& aEngine, const std::string& aPath, uint32_t aFlags, const std::string& aBytes) {
  const sdemp_buffer buffer{static_cast<uint16_t>(aBytes.size()), aBytes.data()};
  return sdemp_send_to_peer(aEngine.GetConfHandle(), aPath.c_str(), aFlags, &buffer);
}

// A frame of the payload behind its stream header, as the video kit sends one.
std::string VideoFrame(const std::string& aPayload) {
  VideoStreamHeader header;
  header.subType = 1;
  header.keyFrame = true;
  header.width = 640;
  header.height = 480;
  header.payloadLength = static_cast<uint32_t>(aPayload.size());
  return header.Pack(reinterpret_cast<const uint8_t*>(aPayload.data()));
}

// The tone another writer would send, with a source of its own.
ToneSender g_forgedTones;

int SendAudioPacket(CTBConfBusiness& aEngine, const std::string& aPacket) {
  return aEngine.SendAudioData(reinterpret_cast<const uint8_t*>(aPacket.data()), static_cast<uint32_t>(aPacket.size()));
}

using participant_commands::Number;

bool Run(const std::string& aLine) {
  std::istringstream in(aLine);
  std::string command;
  in >> command;
  CTBConfBusiness& engine = *g_engine;
  int result = 0;
  if (command == "init") {
    result = engine.Init(1, 0, 3, 1);
  } else if (command == "clienttype") {
    g_clientType = static_cast<int>(Number(in));
  } else if (command == "join") {
    result = participant_commands::JoinFromFile(engine, in, g_clientType);
  } else if (command == "roster") {
    Say(RosterLine(engine));
  } else if (command == "options") {
    const TBGlobalOption& option = *engine.GetGlobalOption();
    Say("options " + std::to_string(option.permission) + " " + std::to_string(option.control) + " " +
        std::to_string(engine.GetMyPermission()));
  } else if (command == "sethost") {
    result = engine.ChangeHost(engine.GetUserByUid(Number(in)), 1);
  } else if (command == "setpresenter") {
    result = engine.SetPresenter(engine.GetUserByUid(Number(in)));
  } else if (command == "globalperm") {
    result = participant_commands::SendGlobalPermission(engine, in);
  } else if (command == "control") {
    const uint32_t remove = Number(in), add = Number(in);
    result = engine.SendModifyGlobalControl(remove, add);
  } else if (command == "handup") {
    result = engine.HandUp();
  } else if (command == "handdown") {
    result = engine.HandDown();
  } else if (command == "mic") {
    result = engine.SetAudioDevice(1);
  } else if (command == "camera") {
    result = engine.SetVideoDevice(1, static_cast<int32_t>(Number(in)), 0);
  } else if (command == "reqaudio") {
    result = engine.ReqAudio();
  } else if (command == "reqvideo") {
    result = engine.ReqVideo(static_cast<int32_t>(Number(in)));
  } else if (command == "stopaudio") {
    result = engine.StopAudio();
  } else if (command == "msg") {
    const uint32_t uid = Number(in), code = Number(in);
    std::string text;
    in >> text;
    const auto param1 = static_cast<int32_t>(Number(in));
    result = engine.SendMsgToPeer(static_cast<int32_t>(code), uid ? engine.GetUserByUid(uid) : nullptr, param1, 0, 0,
                                  text.c_str());
  } else if (command == "large") {
    const uint32_t uid = Number(in), code = Number(in), bytes = Number(in);
    std::string data(bytes, '\0');
    for (uint32_t i = 0; i < bytes; ++i) data[i] = static_cast<char>((i * 131u + 7u) & 0xFF);
    Say("largemd5 " + oskit::HexText::lowercase(oskit::Md5::digest(data)));
    CTBPduSwstpMsgData pdu(static_cast<uint16_t>(uid), static_cast<int32_t>(code), 0, 0, 0);
    pdu.SetData(data);
    result = engine.SendMsgToPeer(&pdu);
  } else if (command == "startroll") {
    result = engine.SendStartCallRoll(Number(in));
  } else if (command == "answerroll") {
    result = engine.SendCallRollResponse();
  } else if (command == "stoproll") {
    result = engine.SendStopCallRoll();
  } else if (command == "synchro") {
    result = engine.SendModifyConfSynchro(static_cast<int>(Number(in)));
  } else if (command == "syncinfo") {
    TBSYNCINFO info;
    info.nModuleType = static_cast<int8_t>(Number(in));
    info.nDocId = static_cast<int32_t>(Number(in));
    info.nPageId = static_cast<int32_t>(Number(in));
    result = engine.SetSyncInfo(&info);
  } else if (command == "layout") {
    TBVideoLayout layout;
    layout.values[0] = Number(in);
    const uint16_t uid = static_cast<uint16_t>(Number(in));
    const uint32_t channel = Number(in), position = Number(in);
    TBVideoLayout::Cell& cell = layout.cells[position % TBVideoLayout::kCells];
    cell.uid = uid;
    cell.channelId = channel;
    cell.position = position;
    result = engine.SendVideoSynchr(&layout, nullptr);
  } else if (command == "primary") {
    result = participant_commands::SendPrimaryVideo(engine, in);
  } else if (command == "mtgstate") {
    result = engine.SendModifyMtgStatus(static_cast<int>(Number(in)));
  } else if (command == "intrct") {
    result = engine.SendModifyReqIntrctStatus(Number(in));
  } else if (command == "record") {
    result = engine.RequestServerRecord();
  } else if (command == "cdn") {
    result = engine.CallCDNGateway();
  } else if (command == "cdnclose") {
    result = engine.CallCDNGatewayClose();
  } else if (command == "gateway") {
    result = engine.GetMediaMgr().GetGatewayUid();
  } else if (command == "voice") {
    std::string input, output;
    in >> input >> output;
    const int echoDelay = static_cast<int>(Number(in));
    g_voice.Start(input, output, echoDelay, Number(in) / 100.0);
  } else if (command == "headset") {
    auto& session = oskit::device::AVAudioSession::sharedInstance();
    if (Number(in)) session.plugHeadset();
    else session.pullHeadset();
  } else if (command == "played") {
    result = static_cast<int>(g_voice.Played());
  } else if (command == "flushwait" || command == "deliverwait") {
    uint32_t micros = 0;
    const bool read = engine.GetSdempOption(command == "flushwait" ? 11 : 12, &micros, sizeof micros) == 0;
    result = read ? static_cast<int>(std::min<uint32_t>(micros, INT32_MAX)) : -1;
  } else if (command == "call") {
    const bool on = Number(in) != 0;
    Say("event call " + std::to_string(on) + " " + MonotonicMicros());
    auto& session = oskit::device::AVAudioSession::sharedInstance();
    if (on) session.beginInterruption();
    else session.endInterruption();
  } else if (command == "sendaudio") {
    result = SendAudioPacket(engine, MediaBytes(Number(in)));
  } else if (command == "sendvideo") {
    const std::string frame = MediaBytes(Number(in));
    VideoStreamHeader header;
    header.subType = 1;
    header.keyFrame = true;
    header.width = 640;
    header.height = 480;
    header.payloadLength = static_cast<uint32_t>(frame.size());
    result = engine.SendVideoData(&header, reinterpret_cast<const uint8_t*>(frame.data()),
                                  static_cast<uint32_t>(frame.size()));
  } else if (command == "forge") {
    const uint32_t type = Number(in), action = Number(in), attrib = Number(in);
    std::string path, hex;
    in >> path >> hex;
    const std::optional<std::string> bytes = hex == "-" ? std::optional<std::string>("") : oskit::HexText::decode(hex);
    result = bytes ? Forge(engine, static_cast<uint8_t>(type), static_cast<uint8_t>(action), static_cast<uint8_t>(attrib),
                           path, *bytes)
                   : -1;
  } else if (command == "forgemsg") {
    std::string path, hex;
    in >> path;
    const uint32_t flags = Number(in);
    in >> hex;
    const std::optional<std::string> bytes = oskit::HexText::decode(hex);
    result = bytes && bytes->size() <= 0xFFFF ? SendMessageOnPath(engine, path, flags, *bytes) : -1;
  } else if (command == "forgetone") {
    std::string path;
    in >> path;
    const auto level = static_cast<int16_t>(Number(in));
    g_forgedTones.SetSource(Number(in));
    result = Forge(engine, SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_MODIFY, 2, path, g_forgedTones.NextPacket(level));
  } else if (command == "forgevideo") {
    std::string path;
    in >> path;
    result = Forge(engine, SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, 2, path, VideoFrame(std::string(Number(in), 'r')));
  } else if (command == "flood") {
    const uint32_t count = Number(in), attrib = Number(in);
    std::string path, hex;
    in >> path >> hex;
    const std::optional<std::string> bytes = oskit::HexText::decode(hex);
    const bool stands = sdemp_conf_check_path(engine.GetConfHandle(), path.c_str()) == 0;
    result = bytes ? 0 : -1;
    for (uint32_t i = 0; bytes && i < count && result == 0; ++i) {
      const uint8_t action = i == 0 && !stands ? SDEMP_ACTION_CREATE : SDEMP_ACTION_MODIFY;
      result = Forge(engine, SDEMP_DATA_TYPE_BINARY, action, static_cast<uint8_t>(attrib), path, *bytes);
      // Each thousand, once the data exchange's thread has taken them (the look-up waits for it), how
      // far it got: the flood goes at the machine's pace, which a test follows by its progress.
      if ((i + 1) % 1000 == 0) {
        sdemp_conf_check_path(engine.GetConfHandle(), path.c_str());
        Say("event flooded " + std::to_string(i + 1));
      }
    }
  } else if (command == "fetch") {
    std::string path;
    in >> path;
    sdemp_conf_register(engine.GetConfHandle(), "/MsgData", &OnFetchedContent, nullptr);
    result = Forge(engine, SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST, 2, path, {});
  } else if (command == "watch") {
    std::string path;
    in >> path;
    const std::string folder = path.substr(0, path.find('/', 1));
    sdemp_conf_register(engine.GetConfHandle(), folder.c_str(), &OnWatchedMedia, nullptr);
    // A switch of 0 turns the subscription on.
    result = sdemp_conf_data_subscribe(engine.GetConfHandle(), path.c_str(), 0);
  } else if (command == "haspath") {
    std::string path;
    in >> path;
    result = sdemp_conf_check_path(engine.GetConfHandle(), path.c_str()) == 0 ? 1 : 0;
  } else if (command == "offered") {
    std::string line = "offered";
    for (int i = 0; i < engine.GetSubscribedVideoCount(); ++i) {
      uint16_t uid = 0;
      int32_t channel = 0;
      char name[128] = {};
      engine.GetSubscribedVideoInfo(static_cast<uint32_t>(i), &uid, &channel, name, sizeof(name));
      line += " " + std::to_string(uid) + ":" + std::to_string(channel) + ":" + name;
    }
    Say(line);
  } else if (command == "subscribe") {
    const uint32_t uid = Number(in), channel = Number(in);
    result = engine.SubscribeUserVideo(static_cast<uint16_t>(uid), static_cast<int32_t>(channel), 0);
  } else if (command == "bitrate") {
    const uint32_t uid = Number(in), channel = Number(in), level = Number(in);
    result = engine.MobileSubsUserVideoBitrate(static_cast<uint16_t>(uid), static_cast<int32_t>(channel), 0,
                                               static_cast<int32_t>(level));
  } else if (command == "codec") {
    const uint32_t codec = Number(in);
    g_tones.SetCodec(static_cast<uint8_t>(codec));
    g_forgedTones.SetCodec(static_cast<uint8_t>(codec));
    result = engine.SetMobileAudioKind(codec);
  } else if (command == "tone") {
    const auto level = static_cast<int16_t>(Number(in));
    const uint32_t count = Number(in);
    for (uint32_t i = 0; i < count && result == 0; ++i) result = SendAudioPacket(engine, g_tones.NextPacket(level));
  } else if (command == "mosaic") {
    const auto layout = static_cast<uint16_t>(Number(in));
    result = engine.GetMediaMgr().MobileReqMosaicVideo(layout, static_cast<uint16_t>(Number(in)));
  } else if (command == "leave") {
    result = engine.Leave(static_cast<int>(Number(in)));
    ReportConfLog(2, true);
  } else if (command == "terminate") {
    result = participant_commands::Terminate(engine);
  } else if (command == "exit") {
    return false;
  } else {
    result = -1;
  }
  Say("result " + command + " " + std::to_string(result));
  return true;
}

}  // namespace

int main() {
  CRtThreadManager::Instance();
  Reporter reporter;
  MediaReporter media;
  g_engine = static_cast<CTBConfBusiness*>(CreateTbConfBusiness());
  g_engine->SetSink(&reporter);
  g_engine->SetMobileMediaEvHandler(&media);
  g_engine->SetEduEvHandler(&reporter);
  RunStdinCommands(
      Run,
      [] {
        g_engine->HeartBeat();
        g_engine->CheckConfData();
        // The audio kit's delayed work (the resume after a call).
        oskit::MainQueue::runUntilIdle();
        if (g_rejoinWanted) {
          g_rejoinWanted = false;
          Say("rejoin " + std::to_string(g_engine->OnReJoinMeeting()));
        }
      },
      10);
  g_voice.Stop();
  ReleaseTbConfBusiness(g_engine);
  return 0;
}
