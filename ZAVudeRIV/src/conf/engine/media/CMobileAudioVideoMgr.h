#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "platform/sdemp/sdemp.h"

struct CTBUserEx;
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

  int CreateAudioPath() { return (m_audioOpen = true), 0; }
  int DestroyAudioPath() { return (m_audioOpen = false), 0; }
  int CreateVideoPath(int32_t aChannel) { return m_videoChannels.insert(aChannel), 0; }
  int DestroyVideoPath(int32_t aChannel) { return m_videoChannels.erase(aChannel), 0; }
  bool IsAudioOpen() const { return m_audioOpen; }
  bool IsVideoOpen(int32_t aChannel) const { return m_videoChannels.count(aChannel) != 0; }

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

  CTBConfBusiness* m_owner;
  ITbConfMobileMediaEvHandler* m_handler = nullptr;
  uint32_t m_handle = 0;
  uint16_t m_gatewayUid = 0;
  int m_autoAdjustBitrate = 0;
  bool m_audioOpen = false;
  bool m_subscriptionsRestricted = false;
  uint32_t m_mobileAudioKind = 0;
  std::set<int32_t> m_videoChannels;
  std::set<std::pair<uint16_t, int32_t>> m_streams;
};
