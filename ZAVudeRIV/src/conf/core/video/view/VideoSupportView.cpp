/*
 * Holds one content view and stretches it over its whole bounds at each layout; binding sets the
 * video's identity and swaps the content in one call.
 */
#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"

VideoSupportView::VideoSupportView(oskit::ui::CGRect aFrame) : UIView(aFrame) {
  setBackgroundColor(oskit::ui::UIColor(0.2, 0.2, 0.2, 0.8));
  setClipsToBounds(true);
}

void VideoSupportView::setVideoPlayView(const oskit::ui::UIView::Ptr& aView) {
  if (aView == _videoPlayView) return;
  if (_videoPlayView) _videoPlayView->removeFromSuperview();
  // A null view just takes the current content away.
  _videoPlayView = aView;
  if (_videoPlayView) {
    addSubview(_videoPlayView);
    setNeedsLayout();
  }
}

void VideoSupportView::bindWithVideoPlayView_Uid_ChannelID_MediaDataType_DevType(const oskit::ui::UIView::Ptr& aView,
                                                                                 uint64_t aUid, int64_t aChannelID,
                                                                                 uint64_t aMediaDataType,
                                                                                 uint8_t aDevType) {
  // The uid keeps the low 16 bits while the tag is set from the uncut value: 0x10005 gives uid 5
  // and tag 65541.
  _uid = static_cast<uint16_t>(aUid & 0xFFFF);
  setTag(static_cast<long>(aUid));
  _mediaDataType = aMediaDataType;
  _channelID = aChannelID;
  setVideoPlayView(aView);
}

void VideoSupportView::layoutSubviews() {
  if (_videoPlayView) _videoPlayView->setFrame(bounds());
}
