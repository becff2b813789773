/*
 * Plays the gateway as a member of the conference: it watches the updates clients make, recognises
 * requests by their path, checks them and records the outcome as a line of text. OnConfUpdate is
 * the entry for updates and OnConfMessage for the conversion exchange; what the gateway itself
 * writes goes out through PublishOwn. Recording and CDN requests count only from the host, and the
 * host's last one is kept so that it can be put back. Audio is mixed once a mobile audio request
 * has named a usable codec, and the mixes stand while at least two speakers do. Connect must come
 * first, and Disconnect takes the presence and the mixes away again.
 */
#include "servers/conference/MediaGateway.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "platform/network/RtLog.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/SdempDefines.h"

namespace {

constexpr const char* kPresencePath = "/GW/GW_GUID";
constexpr const char* kRecordPath = "/GW/Req/6";
constexpr const char* kCdnPath = "/MeetingMgr/CDN";
constexpr uint16_t kGatewayRequestType = 1004;
constexpr uint8_t kServerRecording = 6;
constexpr uint16_t kCdnCallType = 23001;
constexpr const char* kTranscodingPath = "/GW/Req/VideoTranscoding/";
constexpr uint16_t kTranscodingRequestType = 1007;
constexpr const char* kMobileAudioPath = "/GW/Req/2/";
constexpr const char* kMobileMosaicPath = "/GW/Req/5/";
constexpr uint8_t kMobileAudio = 2, kMobileMosaic = 5;
constexpr const char* kMosaicPath = "/GW/Req/VideoMixing/";
constexpr uint16_t kMosaicRequestType = 1005;
constexpr const char* kSpeakerPath = "/Audio/";
constexpr const char* kMixPath = "/GW/A/";
constexpr const char* kConversionPath = "/GW/Req/4";

// Reads the little-endian fields of a client's request block, refusing to read past its end.
class BlockReader {
 public:
  // Owns its bytes, unlike a reader over a reference, because callers hand it the temporary string
  // from BlockOf.
  explicit BlockReader(std::string aBytes) : m_bytes(std::move(aBytes)) {}

  std::optional<uint64_t> Number(size_t aWidth) {
    // m_at never passes the end, so the subtraction cannot wrap.
    if (m_bytes.size() - m_at < aWidth) return std::nullopt;
    uint64_t value = 0;
    for (size_t i = 0; i < aWidth; ++i) value |= uint64_t(uint8_t(m_bytes[m_at + i])) << (8 * i);
    m_at += aWidth;
    return value;
  }
  // A text of one length byte and that many bytes.
  std::optional<std::string> Text8() {
    const auto length = Number(1);
    // When the text is cut short, its length byte is already consumed and later reads would start
    // at the wrong place. Callers therefore drop the whole block if any one field is missing.
    if (!length || m_bytes.size() - m_at < *length) return std::nullopt;
    std::string text = m_bytes.substr(m_at, *length);
    m_at += *length;
    return text;
  }
  // A text of two length bytes and that many bytes.
  std::optional<std::string> Text16() {
    const auto length = Number(2);
    if (!length || m_bytes.size() - m_at < *length) return std::nullopt;
    std::string text = m_bytes.substr(m_at, *length);
    m_at += *length;
    return text;
  }
  bool Skip(size_t aBytes) {
    if (m_bytes.size() - m_at < aBytes) return false;
    m_at += aBytes;
    return true;
  }
  // The version byte and the type of the block's header, when the type is the one expected.
  bool Header(uint16_t aType) {
    // The version has to be present, but its value is not compared.
    const auto version = Number(1), type = Number(2);
    return version && type && *type == aType;
  }

 private:
  std::string m_bytes;
  size_t m_at = 0;
};

std::string BlockOf(const SdempData& aUpdate) {
  // An update without a block gives an empty string, on which Header fails, so the request
  // handlers refuse it like any block cut short.
  return aUpdate.param_bs ? aUpdate.param_bs->FlattenChained() : std::string();
}

bool Takes(uint8_t aAction) { return aAction == SDEMP_ACTION_CREATE || aAction == SDEMP_ACTION_MODIFY; }

bool StartsWith(const std::string& aText, const char* aPrefix) { return aText.rfind(aPrefix, 0) == 0; }

// The requester of a "/GW/Req/KIND/UID/1" path, as the path's decimal names give it.
std::optional<unsigned> RequesterOf(const std::string& aPath, const char* aPrefix) {
  // The path must already start with aPrefix, or substr would cut in the wrong place.
  // "/GW/Req/2/1234/1" gives 1234; another last number, or anything behind it, gives nullopt.
  std::istringstream names(aPath.substr(std::strlen(aPrefix)));
  unsigned requester = 0, one = 0;
  char slash = 0;
  if (!(names >> requester >> slash >> one) || slash != '/' || one != 1 || names.peek() != std::char_traits<char>::eof())
    return std::nullopt;
  return requester;
}

// The requester, the video's owner and its channel a transcoding request's path names.
struct TranscodingNames {
  unsigned requester, uid, channel;
};
std::optional<TranscodingNames> TranscodingNamesOf(const std::string& aPath) {
  // "/GW/Req/VideoTranscoding/7/9/1" gives requester 7, owner 9 and channel 1. The path must start
  // with the prefix here as well.
  std::istringstream names(aPath.substr(std::strlen(kTranscodingPath)));
  TranscodingNames named{};
  char slash1 = 0, slash2 = 0;
  if (!(names >> named.requester >> slash1 >> named.uid >> slash2 >> named.channel) || slash1 != '/' ||
      slash2 != '/' || names.peek() != std::char_traits<char>::eof())
    return std::nullopt;
  return named;
}

// The requester and the document a conversion request's path names: "/GW/Req/4" runs straight
// into the requester's uid, then "/" and the document id.
struct ConversionNames {
  unsigned uid, doc;
};
std::optional<ConversionNames> ConversionNamesOf(const std::string& aPath) {
  // "/GW/Req/41234/77" leaves "1234/77" after the prefix: uid 1234, document 77.
  std::istringstream names(aPath.substr(std::strlen(kConversionPath)));
  ConversionNames named{};
  char slash = 0;
  if (!(names >> named.uid >> slash >> named.doc) || slash != '/' || names.peek() != std::char_traits<char>::eof())
    return std::nullopt;
  return named;
}

// Whether the path is a shared folder that requests to the gateway stand in: anything but a folder
// there keeps every request below it out.
bool IsFolderOfRequests(const std::string& aPath) {
  // Compared as whole paths. A new kind of request needs its parent folders added here, or a
  // non-folder created in their place would go unnoticed.
  static const std::set<std::string> kFolders = {"/GW",       "/GW/Req",           "/GW/Req/2",
                                                 "/GW/Req/5", "/GW/Req/VideoMixing", "/GW/Req/VideoTranscoding",
                                                 "/MeetingMgr"};
  return kFolders.count(aPath) != 0;
}

// Whether a request to the gateway stands at the path.
bool IsRequestPath(const std::string& aPath) {
  if (aPath == kRecordPath || aPath == kCdnPath) return true;
  if (StartsWith(aPath, kMobileAudioPath)) return RequesterOf(aPath, kMobileAudioPath).has_value();
  if (StartsWith(aPath, kMobileMosaicPath)) return RequesterOf(aPath, kMobileMosaicPath).has_value();
  if (StartsWith(aPath, kTranscodingPath)) return TranscodingNamesOf(aPath).has_value();
  if (StartsWith(aPath, kMosaicPath)) {
    const std::string seqId = aPath.substr(std::strlen(kMosaicPath));
    // The last name is two raw characters, which DecodeUid turns into a number; with a slash among
    // them it would be two path levels.
    return seqId.size() == 2 && seqId.find('/') == std::string::npos;
  }
  if (StartsWith(aPath, kConversionPath)) return ConversionNamesOf(aPath).has_value();
  return false;
}

// What a gateway request block asks: its kind, requester and the last flag (the codec of a
// mobile audio request); nullopt for a block cut short.
struct GatewayRequest {
  uint64_t kind, requester, lastFlag;
};
std::optional<GatewayRequest> ReadGatewayRequest(const std::string& aBlock) {
  BlockReader block(aBlock);
  if (!block.Header(kGatewayRequestType)) return std::nullopt;
  const auto kind = block.Number(1), requester = block.Number(2);
  // The object value, two texts, the request value and byte, two times, two more values, a text.
  const bool skipped = block.Skip(4) && block.Text16() && block.Text16() && block.Skip(4 + 1 + 20 + 20 + 2 + 4) &&
                       block.Text16();
  const auto lastFlag = block.Number(1);
  if (!kind || !requester || !skipped || !lastFlag) return std::nullopt;
  return GatewayRequest{*kind, *requester, *lastFlag};
}

// The request of a "/GW/Req/KIND/UID/1" update when it is of the kind and its block names the
// path's requester; nullopt otherwise.
std::optional<GatewayRequest> RequestOf(const SdempData& aUpdate, const char* aPrefix, uint64_t aKind) {
  const auto requester = RequesterOf(aUpdate.path, aPrefix);
  const auto request = ReadGatewayRequest(BlockOf(aUpdate));
  // Path and block each name the requester, and a request in which the two disagree is dropped.
  if (!requester || !request || request->kind != aKind || request->requester != *requester) return std::nullopt;
  return request;
}

// The codec's name in the path of the mix of all, as the clients name the payload type (Opus
// stands under 103, and L16 at 16 kHz comes in packets of 10 ms).
const char* MixName(uint8_t aPayloadType) {
  switch (aPayloadType) {
    case 0: return "G711U";
    case 8: return "G711A";
    case 103: return "ISAC";
    case 108: return "PCM16_16K10MS";
    case 110: return "SPEEX";
    default: return "";
  }
}

}  // namespace

// The converter's constructor just stores the references, so nothing is called on the gateway
// before it is fully built.
MediaGateway::MediaGateway(DempServerConf& aConf, uint16_t aUid)
    : m_conf(aConf),
      m_uid(aUid),
      m_converter(*this, m_conversionWorker, aUid, std::filesystem::temp_directory_path().string()) {}

// Without this the conference would keep a pointer to a destroyed observer. After an earlier
// Disconnect it does nothing.
MediaGateway::~MediaGateway() { Disconnect(); }

void MediaGateway::Connect() {
  if (m_connected) return;
  m_connected = true;
  // Set before the presence is published, so a request that a client makes on seeing the gateway
  // is already observed.
  m_conf.SetUpdateObserver(this);
  PublishOwn(kPresencePath, SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, {}, 0, SDEMP_ATTRIB_OWNED);
  RT_LOG_INFO("MediaGateway::Connect, uid=" << m_uid);
}

void MediaGateway::Disconnect() {
  if (!m_connected) return;
  m_connected = false;
  // Taken off first, so that no client update reaches the gateway while its mixes and speakers are
  // being cleared.
  m_conf.SetUpdateObserver(nullptr);
  // Its mixes go with it.
  for (const std::string& path : m_mixPaths) PublishMix(path, SDEMP_ACTION_DESTROY);
  m_mixPaths.clear();
  m_speakers.clear();
  // Forgets the codec too: after a new Connect, the next mobile audio request with a usable one
  // chooses again.
  m_mixer.reset();
  PublishOwn(kPresencePath, SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, {}, 0, SDEMP_ATTRIB_OWNED);
  RT_LOG_INFO("MediaGateway::Disconnect, uid=" << m_uid);
}

void MediaGateway::OnConfUpdate(const SdempData& aUpdate) {
  // The host is followed before any request is judged, so an update that changes the host already
  // counts for what comes next.
  m_host.OnUpdate(aUpdate);
  // A node that was just removed must not be read as a request as well. The prefixes below exclude
  // one another, so at most one handler runs for an update.
  if (RemovedWhatBlocksARequest(aUpdate)) return;
  if (aUpdate.path == kRecordPath) OnRecordRequest(aUpdate);
  if (aUpdate.path == kCdnPath) OnCdnRequest(aUpdate);
  if (StartsWith(aUpdate.path, kTranscodingPath)) OnTranscodingRequest(aUpdate);
  if (StartsWith(aUpdate.path, kMobileAudioPath)) OnMobileAudioRequest(aUpdate);
  if (StartsWith(aUpdate.path, kMobileMosaicPath)) OnMobileMosaicRequest(aUpdate);
  if (StartsWith(aUpdate.path, kMosaicPath)) OnMosaicRequest(aUpdate);
  if (StartsWith(aUpdate.path, kSpeakerPath)) OnSpeakerAudio(aUpdate);
  if (StartsWith(aUpdate.path, kConversionPath)) OnConversionRequest(aUpdate);
}

// Clears away a created node that would keep a request from being made, and returns true when it
// did. That is either a non-folder where requests need a folder, or something other than a binary
// node at a request's own path, or anything below one.
bool MediaGateway::RemovedWhatBlocksARequest(const SdempData& aUpdate) {
  if (aUpdate.action != SDEMP_ACTION_CREATE) return false;
  const std::string& path = aUpdate.path;
  if (IsFolderOfRequests(path) && aUpdate.data_type != SDEMP_DATA_TYPE_FOLDER) {
    Say("removed " + path);
    RemoveNode(path);
    return true;
  }
  // Tries each leading part of the path, then the whole. "/GW/Req/6/x" is tested as "/GW",
  // "/GW/Req" and "/GW/Req/6"; the last is a request path with something beneath it, so the node
  // at "/GW/Req/6" is removed.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string above = path.substr(0, end);
    if (IsRequestPath(above)) {
      // The whole path has been reached and it is a binary node: a proper request, left for its
      // handler.
      if (end == std::string::npos && aUpdate.data_type == SDEMP_DATA_TYPE_BINARY) return false;
      // A folder there, whoever made it and whatever it holds, keeps the request out.
      Say("removed " + above);
      RemoveNode(above);
      return true;
    }
    if (end == std::string::npos) return false;
  }
}

void MediaGateway::RemoveNode(const std::string& aPath) {
  const CDempResourceForConf* node = m_conf.GetTree().Find(aPath);
  // The node may be gone from the tree already, and then there is nothing to destroy.
  if (!node) return;
  // Named as the node stands (its shape, owner and instance), so that the tree takes it.
  SdempDataPtr destroy = node->MakeRecord(SDEMP_ACTION_DESTROY);
  destroy->attrib &= ~SDEMP_ATTRIB_TOP_PROCESS;
  m_conf.Publish(destroy.Get());
}

void MediaGateway::OnConversionRequest(const SdempData& aUpdate) {
  const std::optional<ConversionNames> named = ConversionNamesOf(aUpdate.path);
  // A uid of fewer than two bytes counts as writer 0.
  const uint16_t writer = aUpdate.uid.size() >= 2 ? DecodeUid(aUpdate.uid.data()) : 0;
  // The path's uid is compared at full width, so one above 65535 never equals a 16-bit writer and
  // the cast below loses nothing. Withdrawals pass the same check, so another client cannot end
  // the conversion.
  if (!named || writer != named->uid) return Say("refused " + aUpdate.path);
  if (aUpdate.action == SDEMP_ACTION_CREATE)
    m_converter.OnRequest(static_cast<uint16_t>(named->uid), named->doc, aUpdate.path);
  if (aUpdate.action == SDEMP_ACTION_DESTROY) m_converter.OnRequestWithdrawn(named->doc);
}

void MediaGateway::OnConfMessage(uint16_t aSender, const SdempData& aMessage) {
  // The conversion exchange is addressed to the gateway's presence node; messages for other paths
  // are ignored here.
  if (aMessage.path != kPresencePath) return;
  m_converter.OnMessage(aSender, BlockOf(aMessage));
}

void MediaGateway::OnConversionLine(const std::string& aLine) { Say("convert " + aLine); }

void MediaGateway::SendToClient(uint16_t aUid, const std::string& aPath, const std::string& aBytes) {
  m_conf.SendMessage(aUid, aPath, aBytes, m_uid);
}

void MediaGateway::Publish(const std::string& aPath, uint8_t aDataType, const std::string& aBytes) {
  // The byte count goes into both number fields of the record, whereas mixes and presence leave
  // them at 0.
  PublishOwn(aPath, aDataType, SDEMP_ACTION_CREATE, aBytes, static_cast<uint32_t>(aBytes.size()));
}

// Builds the record for whatever the gateway writes in its own name. The record points at the
// path, the uid buffer and the bytes of this call, which stay alive until Publish has returned.
void MediaGateway::PublishOwn(const std::string& aPath, uint8_t aDataType, uint8_t aAction, const std::string& aBytes,
                              uint32_t aParams, uint8_t aAttrib) {
  // Two bytes of uid and one spare; the record is told of just the two.
  char uid[3] = {};
  EncodeUid(m_uid, uid, sizeof(uid));
  sdemp_data record;
  record.data_type = aDataType;
  record.action = aAction;
  record.attrib = aAttrib;
  record.path = aPath.c_str();
  record.uid.len = 2;
  record.uid.data = uid;
  record.param_dw = aParams;
  record.param_dw2 = aParams;
  record.param_bs.len = static_cast<uint32_t>(aBytes.size());
  record.param_bs.data = aBytes.empty() ? nullptr : aBytes.data();
  CRtAutoPtr<SdempData> update(new SdempData(record));
  m_conf.Publish(update.Get());
}

// Takes the host's request to start or stop recording. The host check comes first, since a refusal
// there also restores what stood before; the block is read for a start alone, as a stop needs
// none.
void MediaGateway::OnRecordRequest(const SdempData& aUpdate) {
  if (!Takes(aUpdate.action) && aUpdate.action != SDEMP_ACTION_DESTROY) return;
  if (!FromTheHost(aUpdate)) return Say(std::string("refused ") + kRecordPath);
  // Keeps the kept copy in step with the tree, for a stop as well as for a start.
  HostRequestStands(kRecordPath);
  if (aUpdate.action == SDEMP_ACTION_DESTROY) return Say("record stop");
  BlockReader block(BlockOf(aUpdate));
  const bool header = block.Header(kGatewayRequestType);
  const auto kind = block.Number(1), requester = block.Number(2);
  // The requester is the writer: a block naming another asks in a name not its own.
  const uint16_t writer = MeetingHostWatch::WriterOf(aUpdate);
  // requester is an optional, and an empty one compares unequal to any number, so a block that
  // ends before that field is refused here too.
  if (!header || !kind || *kind != kServerRecording || requester != writer)
    return Say(std::string("refused ") + kRecordPath);
  Say("record start " + std::to_string(writer));
}

void MediaGateway::OnCdnRequest(const SdempData& aUpdate) {
  if (!Takes(aUpdate.action) && aUpdate.action != SDEMP_ACTION_DESTROY) return;
  if (!FromTheHost(aUpdate)) return Say(std::string("refused ") + kCdnPath);
  HostRequestStands(kCdnPath);
  if (aUpdate.action == SDEMP_ACTION_DESTROY) return Say("cdn stop");
  BlockReader block(BlockOf(aUpdate));
  const bool header = block.Header(kCdnCallType);
  // Three texts, read in this order, each behind its own length byte. The block is accepted only
  // if all three are whole; an empty text is still a text.
  const auto host = block.Text8(), application = block.Text8(), stream = block.Text8();
  if (!header || !host || !application || !stream) return Say(std::string("refused ") + kCdnPath);
  Say("cdn start " + *host + " " + *application + " " + *stream);
}

// Answers whether the host wrote the update, and when not, undoes its effect as far as it can. A
// request of the host that stood at the path is published again. With none standing, a recording
// request is removed, while a CDN one is only refused.
bool MediaGateway::FromTheHost(const SdempData& aUpdate) {
  if (m_host.IsHost(MeetingHostWatch::WriterOf(aUpdate))) return true;
  RT_LOG_ERROR("MediaGateway, a request only the host makes refused, path=" << aUpdate.path << ", writer="
               << MeetingHostWatch::WriterOf(aUpdate));
  const auto standing = m_hostRequests.find(aUpdate.path);
  if (standing != m_hostRequests.end()) {
    SdempDataPtr again(new SdempData(*standing->second, true));
    // The other client may have destroyed the node or merely changed it, and the tree tells which:
    // a missing node has to be created, one still there is modified. The action is set on a new
    // object, so the kept request stays as it was.
    again->action = m_conf.GetTree().Find(aUpdate.path) ? SDEMP_ACTION_MODIFY : SDEMP_ACTION_CREATE;
    m_conf.Publish(again.Get());
  } else if (aUpdate.path == kRecordPath && aUpdate.action != SDEMP_ACTION_DESTROY) {
    // The host's recording request is made only where none stands: another's would keep it out.
    RemoveNode(kRecordPath);
  }
  return false;
}

// Remembers what the tree holds at the path after an update by the host, for FromTheHost to put
// back later. With no node there, as after a stop, the memory is dropped, so an ended request is
// not revived.
void MediaGateway::HostRequestStands(const std::string& aPath) {
  const CDempResourceForConf* node = m_conf.GetTree().Find(aPath);
  if (!node) {
    m_hostRequests.erase(aPath);
    return;
  }
  // The whole value as it stands, named after its writer: put back, it replaces whatever is there.
  SdempDataPtr request(new SdempData);
  request->path = aPath;
  request->data_type = SDEMP_DATA_TYPE_BINARY;
  request->attrib = node->GetAttrib();
  request->uid = node->GetOwnerUid();
  request->param_dw = 0;
  request->param_dw2 = 0xFFFFFFFFu;
  request->SetBlock(node->GetBinaryValue());
  m_hostRequests[aPath] = request;
}

void MediaGateway::OnTranscodingRequest(const SdempData& aUpdate) {
  // The end of a transcoding request leaves no line; creates and changes are noted.
  if (!Takes(aUpdate.action)) return;
  const std::optional<TranscodingNames> named = TranscodingNamesOf(aUpdate.path);
  BlockReader block(BlockOf(aUpdate));
  const bool header = block.Header(kTranscodingRequestType);
  const auto level = block.Number(2);
  // Path and block are both parsed before either is judged, so a fault in one or the other gives
  // the same refusal line.
  if (!named || !header || !level) return Say("refused " + aUpdate.path);
  Say("transcode " + std::to_string(named->requester) + " " + std::to_string(named->uid) + " " +
      std::to_string(named->channel) + " " + std::to_string(*level));
}

void MediaGateway::OnMobileAudioRequest(const SdempData& aUpdate) {
  if (!Takes(aUpdate.action)) return;
  const auto request = RequestOf(aUpdate, kMobileAudioPath, kMobileAudio);
  if (!request) return Say("refused " + aUpdate.path);
  Say("mobile audio " + std::to_string(request->requester) + " " + std::to_string(request->lastFlag));
  // The first codec it can mix is the one it mixes in.
  const auto codec = static_cast<uint8_t>(request->lastFlag);
  // Once a mixer exists, a request for another codec is still noted above but changes nothing:
  // there is one codec for all mixes.
  if (m_mixer || !AudioMixer::CanMixIn(codec)) return;
  m_mixer.emplace(codec);
  // Speakers who came before the first usable request are already in m_speakers and have to be
  // added to the new mixer here. UpdateMixes then creates the paths if there are two or more.
  for (const uint16_t speaker : m_speakers) m_mixer->AddSpeaker(speaker);
  UpdateMixes();
}

void MediaGateway::OnMobileMosaicRequest(const SdempData& aUpdate) {
  if (!Takes(aUpdate.action)) return;
  const auto request = RequestOf(aUpdate, kMobileMosaicPath, kMobileMosaic);
  if (!request) return Say("refused " + aUpdate.path);
  Say("mobile mosaic " + std::to_string(request->requester));
}

void MediaGateway::OnMosaicRequest(const SdempData& aUpdate) {
  if (!Takes(aUpdate.action)) return;
  const std::string seqId = aUpdate.path.substr(std::strlen(kMosaicPath));
  BlockReader block(BlockOf(aUpdate));
  const bool header = block.Header(kMosaicRequestType);
  const auto layout = block.Number(2), mode = block.Number(2);
  // An accepted block has to hold both the layout and the mode, two bytes each; anything behind
  // them is not looked at.
  if (seqId.size() != 2 || !header || !layout || !mode) return Say("refused " + aUpdate.path);
  Say("mosaic " + std::to_string(DecodeUid(seqId.c_str())) + " " + std::to_string(*layout) + " " +
      std::to_string(*mode));
}

// Follows the audio streams. A create or destroy changes the set of speakers and then the mixes,
// while a modify carries a packet that goes through the mixer.
void MediaGateway::OnSpeakerAudio(const SdempData& aUpdate) {
  const std::string seqId = aUpdate.path.substr(std::strlen(kSpeakerPath));
  if (seqId.size() != 2) return;
  const uint16_t speaker = DecodeUid(seqId.c_str());
  if (aUpdate.action == SDEMP_ACTION_CREATE) {
    // Whoever listens, the gateway mixes what every speaker says.
    m_conf.TurnOnStream(aUpdate.path);
    // Remembered even while there is no mixer, so that OnMobileAudioRequest can add the speaker
    // later.
    m_speakers.insert(speaker);
    if (m_mixer) m_mixer->AddSpeaker(speaker);
    return UpdateMixes();
  }
  if (aUpdate.action == SDEMP_ACTION_DESTROY) {
    m_speakers.erase(speaker);
    if (m_mixer) m_mixer->RemoveSpeaker(speaker);
    return UpdateMixes();
  }
  // Below two speakers no mix path stands, so the packet is dropped before it reaches the mixer.
  if (aUpdate.action != SDEMP_ACTION_MODIFY || !m_mixer || m_speakers.size() < 2) return;
  for (const AudioMixer::MixedPacket& packet : m_mixer->OnPacket(speaker, BlockOf(aUpdate))) {
    // A packet without a speaker belongs to the mix of all. With codec 0 that is
    // "/GW/A/ALL/G711U", and the mix for speaker 5 is "/GW/A/5".
    const std::string path = packet.speaker ? kMixPath + std::to_string(*packet.speaker) : AllMixPath();
    // A mix is changed only at a path that UpdateMixes has created.
    if (m_mixPaths.count(path)) PublishMix(path, SDEMP_ACTION_MODIFY, packet.rtp);
  }
}

// The name depends on the mixer's codec and would end at "ALL/" without one; both callers check
// for a mixer first.
std::string MediaGateway::AllMixPath() const {
  return std::string(kMixPath) + "ALL/" + (m_mixer ? MixName(m_mixer->PayloadType()) : "");
}

// Brings the published mix paths in line with the speakers: it works out the wanted set, then
// publishes only the difference. It must run after each change of m_speakers and once the mixer
// exists.
void MediaGateway::UpdateMixes() {
  if (!m_mixer) return;
  std::set<std::string> wanted;
  // Speakers 5 and 9 want three paths: the mix of all, "/GW/A/5" and "/GW/A/9". When 12 joins,
  // just "/GW/A/12" is new; when one speaker is left, the set is empty and the standing paths are
  // destroyed.
  if (m_speakers.size() >= 2) {
    wanted.insert(AllMixPath());
    for (const uint16_t speaker : m_speakers) wanted.insert(kMixPath + std::to_string(speaker));
  }
  // Without a change nothing is published and no line is said, so a repeated create of the same
  // speaker stays silent.
  if (wanted == m_mixPaths) return;
  for (const std::string& path : m_mixPaths)
    if (!wanted.count(path)) PublishMix(path, SDEMP_ACTION_DESTROY);
  for (const std::string& path : wanted)
    if (!m_mixPaths.count(path)) PublishMix(path, SDEMP_ACTION_CREATE);
  // Replaced after both loops, which still need the old set to tell what to destroy and what to
  // create.
  m_mixPaths = wanted;
  // The codec with no speaker behind it marks the end of mixing.
  if (wanted.empty()) return Say("mixing " + std::to_string(m_mixer->PayloadType()));
  std::string line = "mixing " + std::to_string(m_mixer->PayloadType());
  for (const uint16_t speaker : m_speakers) line += " " + std::to_string(speaker);
  Say(line);
}

void MediaGateway::PublishMix(const std::string& aPath, uint8_t aAction, const std::string& aPacket) {
  PublishOwn(aPath, SDEMP_DATA_TYPE_AUDIO, aAction, aPacket, 0, SDEMP_ATTRIB_OWNED);
}

void MediaGateway::Say(const std::string& aLine) {
  RT_LOG_INFO("MediaGateway, " << aLine);
  std::lock_guard<std::mutex> lock(m_mutex);
  // Appended under the lock, since Lines and WaitFor may be reading from another thread. The
  // notification wakes each waiter to search the lines again.
  m_lines.push_back(aLine);
  m_changed.notify_all();
}

std::vector<std::string> MediaGateway::Lines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The copy is made while the lock is still held, so the caller gets a list that later lines do
  // not touch.
  return m_lines;
}

bool MediaGateway::WaitFor(const std::string& aLine, std::chrono::milliseconds aBound) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The condition is tested before waiting, so a line said before the call returns true at once.
  // The text must match the whole line, as in "record stop"; when the bound passes without it, the
  // result is false.
  return m_changed.wait_for(lock, aBound, [&] {
    for (const std::string& line : m_lines)
      if (line == aLine) return true;
    return false;
  });
}
