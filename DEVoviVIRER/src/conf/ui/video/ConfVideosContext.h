#pragma once
// The open remote videos of the meeting, kept sorted host first, then presenter, then by name,
// and what is being watched. The video area writes it; the subscription panel observes it.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/video/ConfVideosInfoItem.h"

class TBVideoInfoChangeObserverDelegate;
struct TBUserInfo;

class ConfVideosContext {
 public:
  // Appends without a duplicate check: a channel reported open twice is listed twice. Returns 0.
  int onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(uint16_t aUid, int64_t aChannelID,
                                                                              const std::string& aVideoName,
                                                                              int64_t aPrimaryChannelID);
  // Removes the first matching item; the watched item is remembered so that it can be watched
  // again when it reopens. Returns 1 (also when nothing matched).
  int onConfVideoCollectionItemRemoveWithUid_ChannelID(uint16_t aUid, int64_t aChannelID);
  int onUserVideoNameChanged_ChannelID(const TBUserInfo& aUser, int64_t aChannelID);
  int onRecvModifyHost();
  int onRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(uint16_t aOldUid, uint16_t aNewUid,
                                                              int64_t aPrimaryChannelID);
  ConfVideosInfoItem::Ptr findVideoInfoItemWith_PrimaryID(uint16_t aUid, int64_t aChannelID) const;
  // Marks exactly the matching items selected.
  void subVideo_ChannelId(uint16_t aUid, int64_t aChannelID);
  void unsubVideo_ChannelId(uint16_t aUid, int64_t aChannelID);
  void sort();
  size_t VideoInfoSize() const { return _arrVideoInfo.size(); }
  const std::vector<ConfVideosInfoItem::Ptr>& arrVideoInfo() const { return _arrVideoInfo; }
  void unInitModule() { _arrVideoInfo.clear(); }

  uint16_t selfUid() const { return _selfUid; }
  void setSelfUid(uint16_t aUid) { _selfUid = aUid; }
  uint16_t hostUid() const { return _hostUid; }
  void setHostUid(uint16_t aUid) { _hostUid = aUid; }
  uint16_t presenterUid() const { return _presenterUid; }
  void setPresenterUid(uint16_t aUid) { _presenterUid = aUid; }
  const ConfVideosInfoItem::Ptr& currentVideoItemInfo() const { return _currentVideoItemInfo; }
  void setCurrentVideoItemInfo(ConfVideosInfoItem::Ptr aItem) { _currentVideoItemInfo = std::move(aItem); }
  bool videoSubscibe() const { return _videoSubscibe; }
  void setVideoSubscibe(bool aSubscribed) { _videoSubscibe = aSubscribed; }
  TBVideoInfoChangeObserverDelegate* confVideoInfoChangeObserverDelegate() const {
    return _confVideoInfoChangeObserverDelegate;
  }
  void setConfVideoInfoChangeObserverDelegate(TBVideoInfoChangeObserverDelegate* aObserver) {
    _confVideoInfoChangeObserverDelegate = aObserver;
  }
  int64_t videoCount() const { return _videoCount; }

 private:
  std::vector<ConfVideosInfoItem::Ptr> _arrVideoInfo;
  bool _videoSubscibe = false;
  uint16_t _selfUid = 0;
  uint16_t _hostUid = 0;
  uint16_t _presenterUid = 0;
  ConfVideosInfoItem::Ptr _currentVideoItemInfo;
  TBVideoInfoChangeObserverDelegate* _confVideoInfoChangeObserverDelegate = nullptr;
  int64_t _videoCount = 0;
};
