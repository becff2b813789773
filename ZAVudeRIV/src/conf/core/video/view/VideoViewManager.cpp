/*
 * Keeps shared references to a conference's support views: a list for the remote ones and a single
 * slot for the local one. The look-ups share one helper that scans the list from the front, so
 * between views that match equally the one added first wins. Teardown takes the views off their
 * superviews before it lets the references go, and the destructor runs the same teardown.
 */
#include "ZAVudeRIV/src/conf/core/video/view/VideoViewManager.h"

#include <algorithm>

VideoViewManager::VideoViewManager() { _arrPlayerVideos.reserve(8); }

VideoViewManager::~VideoViewManager() { unInitModule(); }

void VideoViewManager::setLocalVideoView(const SupportView& aView) {
  if (aView == _localSupportView) return;
  _localSupportView = aView;
}

void VideoViewManager::addVideoView(const SupportView& aView) {
  // A null view is dropped here, which lets the look-ups and the teardown dereference the entries
  // without a check. A view added twice is held twice.
  if (aView) _arrPlayerVideos.push_back(aView);
}

void VideoViewManager::removeVideoView(const SupportView& aView) {
  // Compares pointers, not uids, and takes out duplicates of the same view too. The view stays in
  // its superview.
  std::erase(_arrPlayerVideos, aView);
}

namespace {

template <class Match>
VideoViewManager::SupportView videoViewManagerFirst(const std::vector<VideoViewManager::SupportView>& aViews,
                                                    Match aMatch) {
  auto found = std::find_if(aViews.begin(), aViews.end(), [&](const auto& view) { return aMatch(*view); });
  return found == aViews.end() ? nullptr : *found;
}

}  // namespace

VideoViewManager::SupportView VideoViewManager::findVideoByUid_ChannelID_MediaDataType(uint16_t aUid,
                                                                                       int64_t aChannelID,
                                                                                       uint64_t aMediaDataType) const {
  return videoViewManagerFirst(_arrPlayerVideos, [&](const VideoSupportView& view) {
    return view.uid() == aUid && view.channelID() == aChannelID && view.mediaDataType() == aMediaDataType;
  });
}

VideoViewManager::SupportView VideoViewManager::findVideoByUid_ChannelID(uint16_t aUid, int64_t aChannelID) const {
  return videoViewManagerFirst(_arrPlayerVideos, [&](const VideoSupportView& view) {
    return view.uid() == aUid && view.channelID() == aChannelID;
  });
}

VideoViewManager::SupportView VideoViewManager::findVideoByUid(uint16_t aUid) const {
  return videoViewManagerFirst(_arrPlayerVideos, [&](const VideoSupportView& view) { return view.uid() == aUid; });
}

VideoViewManager::SupportView VideoViewManager::findNOUidSupportViewInContainer() const {
  // A uid of 0 counts as no uid.
  return videoViewManagerFirst(_arrPlayerVideos, [](const VideoSupportView& view) { return view.uid() == 0; });
}

VideoViewManager::SupportView VideoViewManager::findUidSupportViewInContainer() const {
  return videoViewManagerFirst(_arrPlayerVideos, [](const VideoSupportView& view) { return view.uid() != 0; });
}

void VideoViewManager::unInitModule() {
  for (const SupportView& view : _arrPlayerVideos) view->removeFromSuperview();
  _arrPlayerVideos.clear();
  // With the list empty and the slot null afterwards, a second call, such as the destructor's,
  // finds nothing to do.
  if (_localSupportView) {
    _localSupportView->removeFromSuperview();
    _localSupportView.reset();
  }
}
