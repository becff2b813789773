#pragma once
#include <cstdint>
#include <memory>

#include "oskit/ui/UIView.h"

// The place of one video in a screen's layout: the video's identity and exactly one content view
// (a play view, or the camera's view for the local video) that fills it.
class VideoSupportView : public oskit::ui::UIView {
  OSKIT_CLASS(VideoSupportView, oskit::ui::UIView)

 public:
  explicit VideoSupportView(oskit::ui::CGRect aFrame = {});

  void setVideoPlayView(const oskit::ui::UIView::Ptr& aView);
  const oskit::ui::UIView::Ptr& videoPlayView() const { return _videoPlayView; }
  const oskit::ui::UIView::Ptr& videoPlayerView() const { return _videoPlayView; }
  void bindWithVideoPlayView_Uid_ChannelID_MediaDataType_DevType(const oskit::ui::UIView::Ptr& aView, uint64_t aUid,
                                                                 int64_t aChannelID, uint64_t aMediaDataType,
                                                                 uint8_t aDevType);
  void layoutSubviews() override;

  uint16_t uid() const { return _uid; }
  void setUid(uint16_t aUid) { _uid = aUid; }
  int64_t channelID() const { return _channelID; }
  void setChannelID(int64_t aChannelID) { _channelID = aChannelID; }
  uint64_t mediaDataType() const { return _mediaDataType; }
  void setMediaDataType(uint64_t aType) { _mediaDataType = aType; }

 private:
  uint16_t _uid = 0;
  int64_t _channelID = 0;
  uint64_t _mediaDataType = 0;
  oskit::ui::UIView::Ptr _videoPlayView;
};
