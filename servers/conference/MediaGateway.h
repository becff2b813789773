#pragma once
// The loopback conference's media gateway: a member of the conference on the server's side. While
// connected it holds "/GW/GW_GUID" under its user id, so that the clients know a gateway is there;
// it takes the requests the clients write for it — server recording ("/GW/Req/6") and publishing
// to a CDN ("/MeetingMgr/CDN") from the host alone (MeetingHostWatch), and transcoding a
// participant's video to a bitrate level ("/GW/Req/VideoTranscoding/REQUESTER/UID/CHANNEL"), mobile
// audio in a codec ("/GW/Req/2/UID/1"), the mobile video mosaic ("/GW/Req/5/UID/1") and a mosaic
// layout ("/GW/Req/VideoMixing/SEQID") — reading their blocks as a gateway of its own would. It
// mixes the speakers' audio ("/Audio/SEQID"), in whichever of the voice engine's codecs it comes,
// in the first of those codecs asked of it: while two or more speak, the mix of all under
// "/GW/A/ALL/CODEC" and each speaker's personal mix, without his own voice, under "/GW/A/UID". It
// handles no video: what it was asked to do is kept as lines a test waits for:
//   "record start UID" (the requester), "record stop", "cdn start HOST APPLICATION STREAM",
//   "cdn stop", "transcode REQUESTER UID CHANNEL LEVEL", "mobile audio UID CODEC",
//   "mobile mosaic UID", "mosaic UID LAYOUT MODE", "mixing CODEC UID..." (the speakers whenever
//   they change while mixing), "refused PATH" (a request it could not read, or one only the host
//   makes from another), "removed PATH" (what stood at or below a request path and was no request,
//   which it removes so that the request can be made). It converts the documents clients share ("/GW/Req/4UID/DOC" and the
//   conversion exchange's messages) through its DocConvertStandIn.
// A host's request that another changes or removes is put back as the host made it, so that the
// host's own later change (its end, say) reaches the gateway through it; a recording request
// another makes while the host has none is removed, since the host's own is made only where none
// stands (a publishing request the host replaces).
// Used on the server's network thread; the lines may be read from any thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "servers/conference/AudioMixer.h"
#include "servers/conference/DempServerConf.h"
#include "servers/conference/DocConvertStandIn.h"
#include "servers/conference/MeetingHostWatch.h"
#include "servers/conference/ThreadConversionWorker.h"

class MediaGateway : public DempServerConf::UpdateObserver, private DocConvertStandIn::Outlet {
 public:
  MediaGateway(DempServerConf& aConf, uint16_t aUid);
  ~MediaGateway() override;
  MediaGateway(const MediaGateway&) = delete;
  MediaGateway& operator=(const MediaGateway&) = delete;

  // Announces the gateway and starts taking requests; Disconnect withdraws both.
  void Connect();
  void Disconnect();

  void OnConfUpdate(const SdempData& aUpdate) override;
  void OnConfMessage(uint16_t aSender, const SdempData& aMessage) override;

  std::vector<std::string> Lines() const;
  // Waits, at most the bound, for the line; false when it did not come.
  bool WaitFor(const std::string& aLine, std::chrono::milliseconds aBound) const;

 private:
  void OnRecordRequest(const SdempData& aUpdate);
  void OnCdnRequest(const SdempData& aUpdate);
  // Whether the change of a request only the host makes is the host's; if not, the host's request
  // that stood before is put back, or another's recording request removed.
  bool FromTheHost(const SdempData& aUpdate);
  // Remembers the host's request as the tree holds it now, or that none stands.
  void HostRequestStands(const std::string& aPath);
  // A node made at a request path that is no request (a folder), or below one, keeps the request
  // out: the gateway removes it, with all below it, and says so. True when it did.
  bool RemovedWhatBlocksARequest(const SdempData& aUpdate);
  // Removes the node that stands at the path, whatever its shape and owner.
  void RemoveNode(const std::string& aPath);
  void OnTranscodingRequest(const SdempData& aUpdate);
  void OnMobileAudioRequest(const SdempData& aUpdate);
  void OnMobileMosaicRequest(const SdempData& aUpdate);
  void OnMosaicRequest(const SdempData& aUpdate);
  void OnSpeakerAudio(const SdempData& aUpdate);
  // Makes and removes the mixes as the speakers change: they exist while two or more speak.
  void UpdateMixes();
  void PublishMix(const std::string& aPath, uint8_t aAction, const std::string& aPacket = {});
  std::string AllMixPath() const;
  void OnConversionRequest(const SdempData& aUpdate);
  void SendToClient(uint16_t aUid, const std::string& aPath, const std::string& aBytes) override;
  void Publish(const std::string& aPath, uint8_t aDataType, const std::string& aBytes) override;
  // Publishes an update marked as the gateway's own; aParams fills both parameter words. Its presence
  // and mixes are owned (aAttrib), so that no client changes or takes them; the documents it converts
  // stay shared, for their sharer and the presenter to remove.
  void PublishOwn(const std::string& aPath, uint8_t aDataType, uint8_t aAction, const std::string& aBytes = {},
                  uint32_t aParams = 0, uint8_t aAttrib = 0);
  void OnConversionLine(const std::string& aLine) override;
  void Say(const std::string& aLine);

  DempServerConf& m_conf;
  uint16_t m_uid;
  bool m_connected = false;
  MeetingHostWatch m_host;
  // The host's requests that stand, by path, as the host wrote them.
  std::map<std::string, SdempDataPtr> m_hostRequests;
  std::set<uint16_t> m_speakers;
  std::optional<AudioMixer> m_mixer;
  // The mixes made, by path.
  std::set<std::string> m_mixPaths;
  ThreadConversionWorker m_conversionWorker;
  DocConvertStandIn m_converter;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<std::string> m_lines;
};
