#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/ITbMeetingRoles.h"
#include "ZAVudeRIV/src/conf/engine/TBWriterRules.h"
#include "platform/sdemp/sdemp.h"

struct CTBUserEx;
struct VideoStreamHeader;
class CTBConfBusiness;
class ITbConfMobileMediaEvHandler;

// The media manager as the business object drives it: which own audio and video paths are open,
// which participants' videos are offered to the application and which of them it subscribed, at
// which bitrate, whose audio is heard directly or through the gateway's mix, and the events it
// passes to the media handler with the audio packets and video frames it receives. Everything
// but the own sends runs on the main thread. Each received record passes the writer rules first,
// against the owner's roles and the gateway the manager recognised.
class CMobileAudioVideoMgr : public ITbMeetingRoles {
 public:
  // Sources a video is watched through.
  static constexpr uint32_t kMainStream = 0, kSubStream = 1, kTranscoded = 2, kMixed = 3;

  // A video offered to the application, with the source it is watched through and its bitrate
  // level (−1: none).
  struct OfferedVideo {
    uint16_t uid = 0;
    int32_t channel = 0;
    uint32_t source = kMainStream;
    int32_t level = -1;
  };
  // A subscription of one video resource of the data tree.
  struct VideoSubscription {
    uint16_t uid = 0;
    int32_t channel = 0;
    uint8_t devType = 0;
    uint32_t sourceType = kMainStream;
    int32_t level = -1;
  };
  // The adaptation's count of one-second readings of one direction.
  struct TrafficCounters {
    uint16_t periods = 0;
    uint16_t lossPeriods = 0;
    uint16_t quietPeriods = 0;
    uint32_t byteTotal = 0;
    uint32_t dropTotal = 0;
  };

  explicit CMobileAudioVideoMgr(CTBConfBusiness* aOwner) : m_owner(aOwner) {}
  virtual ~CMobileAudioVideoMgr() = default;
  CMobileAudioVideoMgr(const CMobileAudioVideoMgr&) = delete;
  CMobileAudioVideoMgr& operator=(const CMobileAudioVideoMgr&) = delete;

  void SetMediaEvHandler(ITbConfMobileMediaEvHandler* aHandler) { m_handler = aHandler; }
  void SetAutoAdjustBitrate(int aOn) { m_autoAdjustBitrate = aOn ? 1 : 0; }
  // Registers the gateway's, the audio and the video paths with the data exchange.
  void Register(uint32_t aHandle);
  // Each registration's last result, −1 without the owner.
  int RegisterGatewayPath();
  int RegisterAudioPath();
  int RegisterVideoPath();
  // Stops every delivery but the transcoded video's and forgets what was received.
  void Reset();
  // The media gateway's user id while one is connected, else 0.
  uint16_t GetGatewayUid() const { return m_gatewayUid; }

  // ITbMeetingRoles: the owner's, but for the gateway.
  bool IsParticipant(TBUserID aUid) override;
  TBUserID GatewayUid() override { return m_gatewayUid; }

  // The own audio resource "/Audio/{own seq id}" exists while the own audio is on; each packet is
  // one modify of it. Results are the data exchange's, −1 while no meeting is joined.
  int CreateAudioPath();
  int DestroyAudioPath();
  int SendAudioData(const uint8_t* aData, uint32_t aLength);
  // The own video resource "/Video/{own uid}/1/0" likewise, one frame a modify.
  int CreateVideoPath();
  int DestroyVideoPath();
  int SendVideoData(const VideoStreamHeader* aHeader, const uint8_t* aData, uint32_t aLength);

  // Asks the gateway for audio in the codec of the payload type, and for the video mosaic: 0
  // written, 1 failed.
  int ReqMobileAudio(uint32_t aCodec);
  int ReqMobileVideoMosaic();
  // Asks the gateway to mix the videos in the layout and mode; the data exchange's result.
  int MobileReqMosaicVideo(uint16_t aLayout, uint16_t aMode);
  void OnPeerMessage50(int16_t aUid, int32_t aParam2, int32_t aParam3);
  // Tells the media handler whether the participant's channel is on, with its name.
  void AnnounceVideoStream(const CTBUserEx& aUser, int32_t aChannel);

  // Offered videos and subscriptions (CMobileAudioVideoMgrVideo.cpp).
  // Subscribes the video's main stream; the data exchange's result, −1 without the owner.
  int SubscribeVideo(uint16_t aUid, int32_t aChannel, uint8_t aDevType);
  void UnsubscribeVideo(uint16_t aUid, int32_t aChannel);
  // Watches the video through the gateway's transcoding at the level: 0 done, 1 not an offered
  // video, 2 level −1, 3 already at that level.
  int MobileSubsUserVideoBitrate(uint16_t aUid, int32_t aChannel, uint8_t aDevType, int32_t aLevel);
  int GetSubscribedVideoCount() const { return static_cast<int>(m_videos.size()); }
  // The offered video at the index, with its channel's name in UTF-8 when a buffer is given;
  // −1 for an index outside the list.
  int GetSubscribedVideoInfo(uint32_t aIndex, uint16_t* aUid, int32_t* aChannel, char* aName, uint32_t aSize);
  bool HasVideoStream(uint16_t aUid, int32_t aChannel) const;
  const std::vector<OfferedVideo>& GetOfferedVideos() const { return m_videos; }
  const std::vector<VideoSubscription>& GetSubscriptions() const { return m_subscriptions; }

  // A channel's video became enabled or disabled in the roster: offered or withdrawn by the rules
  // of visibility and polling.
  void _OnUserVideoEnabled(const CTBUserEx& aUser, int32_t aChannel);
  void _OnUserVideoDisabled(const CTBUserEx& aUser, int32_t aChannel);
  // A channel's host subscription changed: −1 when the user is exempt from the restriction.
  int OnUserVideoEnabled(const CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel);
  int OnUserVideoDisabled(const CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel);
  // The host's polling resource changed: 1 started, 3 changed, 2 ended.
  void HandleVideoPollingInfo(const uint8_t* aData, uint32_t aLength, uint8_t aAction);
  void RefreshVideoSubscriptions(bool aRestricted);
  // The host or the presenter moved from one user to another.
  void OnRoleChanged(uint16_t aOld, uint16_t aNew);
  bool IsPollingActive() const { return m_pollingActive; }

  // Bitrate adaptation (CMobileAudioVideoMgrBitrate.cpp).
  // Once a second: 0, −1 with adaptation off.
  int CheckBitrate(uint32_t aUpWindow, uint32_t aUpLoss, uint32_t aUpQuiet, uint32_t aDownWindow, uint32_t aDownLoss,
                   uint32_t aDownQuiet, uint32_t aUpStep);
  // The number of video panes the application shows.
  void SetVideoSplitMode(uint32_t aSplit);
  int32_t GetBitrateLevel() const { return m_level; }
  // The per-video bitrate and picture size of the level.
  uint32_t GetVideoBitrate() const { return m_videoKbps; }
  uint32_t GetVideoWidth() const { return m_videoWidth; }
  uint32_t GetVideoHeight() const { return m_videoHeight; }
  uint32_t GetOwnUpBitrate() const { return m_ownUpKbps; }

  // Received audio (CMobileAudioVideoMgrAudio.cpp). One speaker is heard from his own resource,
  // two or more through the gateway's mix: the personal one while the own audio is on (mode 0),
  // the mix of all otherwise (mode 1).
  int SubscribeAudioMixerMode(uint8_t aAll);
  int UnsubscribeAudioMixer();
  int SubscribeAudio(uint16_t aUid);
  int UnsubscribeAudio(uint16_t aUid);
  // The name the gateway gives the mix of all in the codec; empty for a codec it does not mix.
  static std::string GetAudioCodecName(uint32_t aPayloadType);
  // The participants whose audio resource exists, in order of creation.
  const std::vector<uint16_t>& GetAudioOnList() const { return m_audioOn; }
  uint8_t GetMixerAllMode() const { return m_mixerAllMode; }
  bool IsPersonalMixPresent() const { return m_personalMixPresent; }
  bool IsAllMixPresent() const { return m_allMixPresent; }

  // The data exchange's callbacks of the registered paths; the user data is the manager. Each
  // handles the records of a resource update in order.
  static int32_t OnAudioMessage(void* aUserData, uint32_t aHandle, int16_t aType, uint32_t, uint32_t aValue2,
                                void* aData);
  static int32_t OnAudioMixerMessage(void* aUserData, uint32_t aHandle, int16_t aType, uint32_t,
                                     uint32_t aValue2, void* aData);
  static int32_t OnVideoMessage(void* aUserData, uint32_t aHandle, int16_t aType, uint32_t, uint32_t aValue2,
                                void* aData);
  static int32_t OnVideoMixingMessage(void* aUserData, uint32_t aHandle, int16_t aType, uint32_t,
                                      uint32_t aValue2, void* aData);
  // The gateway's presence and its transcoded videos.
  static int32_t OnGatewayMessage(void* aUserData, uint32_t aHandle, int16_t aType, uint32_t,
                                  uint32_t aValue2, void* aData);

 protected:
  // Subscribes (or unsubscribes) one resource of the data tree; the data exchange's result.
  virtual int SubscribeDataPath(const std::string& aPath, bool aSubscribe);
  virtual bool PathExists(const std::string& aPath) const;
  // Writes one update of the data tree; −1 without a conference.
  virtual int SubmitUpdate(const sdemp_update_record& aRecord);
  // A statistic of the conference since its last reading (7 bytes received, 8 drops, 9 bytes
  // sent, 10 send drops); 0 when it cannot be read.
  virtual uint32_t ReadTrafficStatistic(int32_t aOption);

 private:
  using VideoKey = std::pair<uint16_t, int32_t>;

  OfferedVideo* FindOfferedVideo(uint16_t aUid, int32_t aChannel);
  CTBUserEx* FindUser(uint16_t aUid) const;
  bool IsSelf(uint16_t aUid) const;
  static bool Contains(const std::vector<VideoKey>& aList, uint16_t aUid, int32_t aChannel);
  bool _IsVideoAllowed(const CTBUserEx* aUser, int32_t aChannel) const;
  bool _IsVideoUnrestricted(const CTBUserEx* aUser) const;
  void _DropDisallowedVideos();
  void _SubscribeAllowedVideos();
  // Withdraws the offered video at the position, with its events; the owner is looked up when not
  // given (a leaving owner may be out of the roster already).
  void WithdrawVideo(size_t aIndex, const CTBUserEx* aUser);
  void OfferChannelsWith(const CTBUserEx& aUser, uint32_t aStatusBit);
  void WithdrawChannelsWithout(const CTBUserEx& aUser, uint32_t aStatusBit);
  void LoadPollingLists(const uint8_t* aData, uint32_t aLength);
  void ApplyPolling();
  void EndPolling();
  int _SubscribeVideo(uint16_t aUid, int32_t aChannel, uint32_t aSourceType, uint8_t aDevType, int32_t aLevel);
  int _UnsubscribeVideo(uint16_t aUid, int32_t aChannel, uint32_t aSourceType, int32_t aLevel);
  void _UnsubscribeVideoAllSources(uint16_t aUid, int32_t aChannel);
  int _SendVideoCtrl(bool aStart, uint16_t aUid, int32_t aChannel);
  int MobileReqTranscodingVideo(bool aStart, uint16_t aUid, int32_t aChannel, int32_t aLevel);
  static std::string SubscriptionPath(uint16_t aUid, int32_t aChannel, uint32_t aSourceType, int32_t aLevel);

  bool _subScribeVideoChange();
  bool _adjustBitrateWhenChangeSplitVideos(uint32_t aSplit);
  // Moves every subscription to what the split mode and level ask: the main stream with one or
  // two panes, else the gateway's transcoding at the level.
  void ResubscribeForSplit();
  // Moves every subscription to the gateway's transcoding at the level.
  void ResubscribeAtLevel(int32_t aLevel);
  void _checkDownBitrate(uint32_t aWindow, uint32_t aLoss, uint32_t aQuiet);
  void _checkUpBitrate(uint32_t aWindow, uint32_t aLoss, uint32_t aQuiet, uint32_t aStep);
  int32_t _GetLowerBitrateLevel(uint32_t aKbps, uint32_t aVideos);
  int32_t _GetHigherBitrateLevel();
  // Sets the per-video bitrate and picture size of the level; a level without them leaves both.
  void ApplyLevel(int32_t aLevel);
  // One "name:kbit/s," entry a subscribed video; the excluded video shows 0 kbit/s.
  std::string SummaryText(const VideoKey* aShownAtZero = nullptr) const;
  void RaiseCheckDownBitrate(uint32_t aKbps, const std::string& aSummary, bool aEvenEmpty);
  void RaiseCheckUpBitrate(uint32_t aKbps, uint32_t aWidth, uint32_t aHeight);
  void ResetAdaptation();

  void OnGatewayUpdate(const sdemp_update_record& aRecord);
  // Hands each record of a resource update whose writer may make its change to the handler, in
  // order: 1 for an empty update.
  static int32_t ForEachRecord(void* aUserData, int16_t aType, uint32_t aValue2, void* aData,
                               void (CMobileAudioVideoMgr::*aHandler)(const sdemp_update_record&));
  // False, with the log line of the operation, without the owner.
  bool HasOwner(const char* aOperation) const;

  void OnAudioUpdate(const sdemp_update_record& aRecord);
  void OnAudioMixerUpdate(const sdemp_update_record& aRecord) { DoAudioMixerRecvData(aRecord); }
  int DoAudioMixerRecvData(const sdemp_update_record& aRecord);
  void DeliverAudio(const sdemp_update_record& aRecord);
  void _CheckAudioEnabledStatus();
  std::string PersonalMixPath() const;
  std::string AllMixPath() const;

  void OnVideoUpdate(const sdemp_update_record& aRecord);
  void OnVideoMixingUpdate(const sdemp_update_record& aRecord);
  void OnTranscodedVideoUpdate(const std::vector<std::string>& aParts, const sdemp_update_record& aRecord);
  // One video resource's update: created, deleted or a frame.
  void OnVideoStreamUpdate(uint16_t aUid, int32_t aChannel, uint32_t aSource, int32_t aLevel,
                           const sdemp_update_record& aRecord);
  void _OnVideoStreamCreated(uint16_t aUid, int32_t aChannel, uint32_t aSource, int32_t aLevel);
  void _OnVideoStreamDeleted(uint16_t aUid, int32_t aChannel, uint32_t aSource);
  void _HandleVideoDataModify(uint16_t aUid, int32_t aChannel, uint32_t aSource, int32_t aLevel, const uint8_t* aData,
                              uint32_t aLength);
  // A video's picture is too large for this device: watch its smaller stream instead.
  void _SwitchToSubStream(uint16_t aUid, int32_t aChannel, uint8_t aDevType);
  int WriteGatewayRequest(uint8_t aKind, uint8_t aLastFlag, const char* aOperation);
  // One update of an own media resource; −1 without a conference.
  int Update(uint8_t aDataType, uint8_t aAction, uint8_t aAttrib, uint8_t aPriority, const std::string& aPath,
             uint32_t aParamDw, uint32_t aParamDw2, uint32_t aParamDw3, const std::string& aBlock);
  std::string AudioPath() const;
  std::string VideoPath() const;

  CTBConfBusiness* m_owner;
  ITbConfMobileMediaEvHandler* m_handler = nullptr;
  TBWriterRules m_writerRules;
  // Read by the voice engine's capture thread as it sends the own audio.
  std::atomic<uint32_t> m_handle{0};
  uint16_t m_gatewayUid = 0;
  int m_autoAdjustBitrate = 0;
  uint32_t m_audioPacketsSent = 0;
  uint32_t m_audioSendFailures = 0;
  uint32_t m_videoFramesSent = 0;
  uint32_t m_videoSendFailures = 0;
  // The codec asked of the gateway; none until the first request.
  uint32_t m_audioCodec = 0xFFFFFFFF;
  uint8_t m_mixerAllMode = 1;
  bool m_personalMixPresent = false;
  bool m_allMixPresent = false;
  bool m_bAudioEnabled = false;
  std::vector<uint16_t> m_audioOn;

  std::vector<OfferedVideo> m_videos;
  std::vector<VideoKey> m_polledVideos;
  std::vector<VideoKey> m_pollingSendVideos;
  std::vector<VideoSubscription> m_subscriptions;
  bool m_pollingActive = false;

  TrafficCounters m_down;
  TrafficCounters m_up;
  int32_t m_level = -1;
  uint32_t m_videoKbps = 0;
  uint32_t m_videoWidth = 0;
  uint32_t m_videoHeight = 0;
  uint32_t m_subscribedVideoCount = 0;
  uint32_t m_ownUpKbps = 512;
  bool m_ownVideoSending = false;
  uint32_t m_splitMode = 0;
  bool m_subscriptionsChanged = false;
};
