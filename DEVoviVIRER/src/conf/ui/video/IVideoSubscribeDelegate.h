#pragma once
// The subscription panel's reports to the conference screen; every member is optional.
#include "DEVoviVIRER/src/conf/ui/video/ConfVideosInfoItem.h"

class IVideoSubscribeDelegate {
 public:
  virtual ~IVideoSubscribeDelegate() = default;
  virtual void IVideoSubscribe_showLocalVideo(bool aShow) {}
  virtual void IVideoSubscribe_receiveRemoteVideo(bool aReceive) {}
  virtual void IVideoSubscribe_selectVideo(const ConfVideosInfoItem::Ptr& aItem) {}
};
