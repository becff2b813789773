#pragma once
// The loopback conference's media gateway: a member of the conference on the server's side. While
// connected it holds "/GW/GW_GUID" under its user id, so that the clients know a gateway is there;
// it takes the requests the clients write for it — server recording ("/GW/Req/6"), publishing
// to a CDN ("/MeetingMgr/CDN") and transcoding a participant's video to a bitrate level
// ("/GW/Req/VideoTranscoding/REQUESTER/UID/CHANNEL") — reading their blocks as a gateway of its own
// would. It handles no media: what it was asked to do is kept as lines a test waits for:
//   "record start UID" (the requester), "record stop", "cdn start HOST APPLICATION STREAM",
//   "cdn stop", "transcode REQUESTER UID CHANNEL LEVEL", "refused PATH" (a request it could not
//   read). It converts the documents clients share ("/GW/Req/4UID/DOC" and the conversion
//   exchange's messages) through its DocConvertStandIn.
// Used on the server's network thread; the lines may be read from any thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "servers/conference/DempServerConf.h"
#include "servers/conference/DocConvertStandIn.h"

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
  void OnTranscodingRequest(const SdempData& aUpdate);
  void OnConversionRequest(const SdempData& aUpdate);
  void SendToClient(uint16_t aUid, const std::string& aPath, const std::string& aBytes) override;
  void Publish(const std::string& aPath, uint8_t aDataType, const std::string& aBytes) override;
  void Say(const std::string& aLine);

  DempServerConf& m_conf;
  uint16_t m_uid;
  bool m_connected = false;
  DocConvertStandIn m_converter;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<std::string> m_lines;
};
