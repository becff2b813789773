#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "platform/sdemp/sdemp.h"

struct CTBUserEx;
struct VideoStreamHeader;
class CTBConfBusiness;
class ITbConfMobileMediaEvHandler;

// The media manager as the business object drives it: which own audio and video paths are open,
// which participants' video streams it knows, and the events it passes to the media handler.
// Writing and receiving the media data itself is the conference media's.
class CMobileAudioVideoMgr {
 public:
  explicit CMobileAudioVideoMgr(CTBConfBusiness* aOwner) : m_owner(aOwner) {}

  void SetMediaEvHandler(ITbConfMobileMediaEvHandler* aHandler) { m_handler = aHandler; }
  void SetAutoAdjustBitrate(int aOn) { m_autoAdjustBitrate = aOn; }
  // Registers the gateway's presence path with the data exchange.
  void Register(uint32_t aHandle);
  void Reset();
  // The media gateway's user id while one is connected, else 0.
  uint16_t GetGatewayUid() const { return m_gatewayUid; }

  // The own audio resource "/Audio/{own seq id}" exists while the own audio is on; each packet is
  // one modify of it. Results are the data exchange's, −1 while no meeting is joined.
  int CreateAudioPath();
  int DestroyAudioPath();
  int SendAudioData(const uint8_t* aData, uint32_t aLength);
  // The own video resource "/Video/{own uid}/1/0" likewise, one frame a modify.
  int CreateVideoPath();
  int DestroyVideoPath();
  int SendVideoData(const VideoStreamHeader* aHeader, const uint8_t* aData, uint32_t aLength);

  int ReqMobileAudio(uint32_t aKind) { return (m_mobileAudioKind = aKind), 0; }
  int ReqVideoMosaic() { return 0; }
  void RefreshSubscriptions(bool aRestricted) { m_subscriptionsRestricted = aRestricted; }
  void OnHostSubscription(uint16_t aUid, int32_t aChannel, bool aSubscribed) {}
  void OnHostPresenterChanged(uint16_t aOld, uint16_t aNew) {}
  void OnRecvPollVideo(const uint8_t* aData, uint32_t aLength, uint8_t aAction, uint32_t aParam) {}
  void OnUserVideoEnabled(uint16_t aUid, int32_t aChannel) { m_streams.insert({aUid, aChannel}); }
  void OnUserVideoDisabled(uint16_t aUid, int32_t aChannel) { m_streams.erase({aUid, aChannel}); }
  void OnPeerMessage50(int16_t aUid, int32_t aParam2, int32_t aParam3);
  // Tells the media handler whether the participant's channel is on, with its name.
  void AnnounceVideoStream(const CTBUserEx& aUser, int32_t aChannel);

  // The data exchange's callback of the gateway's presence path; the user data is the manager.
  static int32_t OnGatewayMessage(void* aUserData, uint32_t aHandle, int16_t aType, uint32_t aValue1,
                                  uint32_t aValue2, void* aData);

 private:
  void OnGatewayUpdate(const sdemp_update_record& aRecord);
  // One update of an own media resource; −1 without a conference.
  int Update(uint8_t aDataType, uint8_t aAction, uint8_t aAttrib, uint8_t aPriority, const std::string& aPath,
             uint32_t aParamDw, uint32_t aParamDw2, uint32_t aParamDw3, const std::string& aBlock);
  std::string AudioPath() const;
  std::string VideoPath() const;

  CTBConfBusiness* m_owner;
  ITbConfMobileMediaEvHandler* m_handler = nullptr;
  uint32_t m_handle = 0;
  uint16_t m_gatewayUid = 0;
  int m_autoAdjustBitrate = 0;
  uint32_t m_audioPacketsSent = 0;
  uint32_t m_audioSendFailures = 0;
  uint32_t m_videoFramesSent = 0;
  uint32_t m_videoSendFailures = 0;
  bool m_subscriptionsRestricted = false;
  uint32_t m_mobileAudioKind = 0;
  std::set<std::pair<uint16_t, int32_t>> m_streams;
};
