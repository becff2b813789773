/*
 * Keeps the list of open remote videos in display order and tells one observer about it. Events
 * that add, remove or rename a video, or change the host or presenter, end in sort(), which
 * reorders the list in place and then reports it. Items are shared pointers, so the watched item
 * can outlive its place in the list.
 */
#include "DEVoviVIRER/src/conf/ui/video/ConfVideosContext.h"

#include <algorithm>
#include <utility>

#include "DEVoviVIRER/src/conf/ui/video/TBVideoInfoChangeObserverDelegate.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

namespace {

// Host first, then presenter, then everyone else.
int ConfVideosContextRoleRank(const ConfVideosInfoItem& aItem, uint16_t aHost, uint16_t aPresenter) {
  // Tested before the presenter, so a user who is both ranks as host.
  if (aItem.uid() == aHost) return 0;
  if (aItem.uid() == aPresenter) return 1;
  return 2;
}

bool ConfVideosContextComesBefore(const ConfVideosInfoItem& aFirst, const ConfVideosInfoItem& aSecond, uint16_t aHost,
                                  uint16_t aPresenter) {
  const int first = ConfVideosContextRoleRank(aFirst, aHost, aPresenter);
  const int second = ConfVideosContextRoleRank(aSecond, aHost, aPresenter);
  if (first != second) return first < second;
  // Ranks 0 and 1 belong to one uid each, so a tie here means several channels of the same user;
  // they keep their order.
  if (first < 2) return false;
  // An unnamed video has no place by name: it stays where it is.
  if (aFirst.videoName().empty() || aSecond.videoName().empty()) return false;
  return aFirst.videoName() < aSecond.videoName();
}

}  // namespace

int ConfVideosContext::onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(
    uint16_t aUid, int64_t aChannelID, const std::string& aVideoName, int64_t /*aPrimaryChannelID*/) {
  _arrVideoInfo.push_back(ConfVideosInfoItem::initWithUid_WithVideoName_WithChannelID(aUid, aVideoName, aChannelID));
  ++_videoCount;
  sort();
  return 0;
}

int ConfVideosContext::onConfVideoCollectionItemRemoveWithUid_ChannelID(uint16_t aUid, int64_t aChannelID) {
  auto found = std::find_if(_arrVideoInfo.begin(), _arrVideoInfo.end(),
                            [&](const ConfVideosInfoItem::Ptr& item) { return item->isSameChannel(aUid, aChannelID); });
  if (found == _arrVideoInfo.end()) return 1;
  // Only the flag is cleared. _currentVideoItemInfo still holds its item after the erase below.
  if (_currentVideoItemInfo && _currentVideoItemInfo->isSameChannel(aUid, aChannelID)) _videoSubscibe = false;
  _arrVideoInfo.erase(found);
  --_videoCount;
  sort();
  return 1;
}

int ConfVideosContext::onUserVideoNameChanged_ChannelID(const TBUserInfo& aUser, int64_t aChannelID) {
  if (auto item = findVideoInfoItemWith_PrimaryID(aUser.uid, aChannelID)) item->setVideoName(aUser.VideoName(aChannelID));
  sort();
  return 1;
}

// Ranks are read from _hostUid, so setHostUid has to come before this call for the new host to
// move up.
int ConfVideosContext::onRecvModifyHost() {
  sort();
  return 1;
}

// The uids passed in are ignored; setPresenterUid must already have been called.
int ConfVideosContext::onRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(uint16_t, uint16_t, int64_t) {
  sort();
  return 0;
}

ConfVideosInfoItem::Ptr ConfVideosContext::findVideoInfoItemWith_PrimaryID(uint16_t aUid, int64_t aChannelID) const {
  for (const auto& item : _arrVideoInfo) {
    if (item->isSameChannel(aUid, aChannelID)) return item;
  }
  return nullptr;
}

// A pair that matches no item leaves everything unselected.
void ConfVideosContext::subVideo_ChannelId(uint16_t aUid, int64_t aChannelID) {
  for (const auto& item : _arrVideoInfo) item->setBSelect(item->isSameChannel(aUid, aChannelID));
}

void ConfVideosContext::unsubVideo_ChannelId(uint16_t aUid, int64_t aChannelID) {
  if (auto item = findVideoInfoItemWith_PrimaryID(aUid, aChannelID)) item->setBSelect(false);
}

void ConfVideosContext::sort() {
  // Insertion sort: unnamed videos make the order partial, which a library sort may not be given.
  for (size_t i = 1; i < _arrVideoInfo.size(); ++i) {
    // Only neighbours are compared, so an unnamed video also stops others from passing it: the
    // names "b", "", "a" stay in that order.
    for (size_t j = i; j > 0 && ConfVideosContextComesBefore(*_arrVideoInfo[j], *_arrVideoInfo[j - 1], _hostUid,
                                                             _presenterUid);
         --j) {
      std::swap(_arrVideoInfo[j], _arrVideoInfo[j - 1]);
    }
  }
  // Runs even when no item moved, since additions, removals and renames reach the observer only
  // through this call.
  if (_confVideoInfoChangeObserverDelegate) _confVideoInfoChangeObserverDelegate->confVideoInfoArrUpdate(_arrVideoInfo);
}
