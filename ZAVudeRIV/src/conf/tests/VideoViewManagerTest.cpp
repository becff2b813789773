#include "ZAVudeRIV/src/conf/core/video/view/VideoViewManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "ZAVudeRIV/src/conf/core/video/view/VideoView.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIViewRenderer.h"

using oskit::ui::CGRect;
using oskit::ui::UIView;

namespace {

std::shared_ptr<VideoSupportView> managedSupportView(uint64_t uid, int64_t channel, uint64_t mediaType) {
  auto view = std::make_shared<VideoSupportView>(CGRect{0, 0, 100, 100});
  view->bindWithVideoPlayView_Uid_ChannelID_MediaDataType_DevType(std::make_shared<UIView>(), uid, channel, mediaType,
                                                                  0);
  return view;
}

}  // namespace

TEST(VideoViewManagerTest, LookUpsReturnTheFirstMatchInOrder) {
  VideoViewManager manager;
  auto share = managedSupportView(0, 0, 2);
  auto camera7 = managedSupportView(7, 1, 1);
  auto scanner7 = managedSupportView(7, 1, 3);
  auto camera7second = managedSupportView(7, 2, 1);
  auto camera9 = managedSupportView(9, 1, 1);
  for (const auto& view : {share, camera7, scanner7, camera7second, camera9}) manager.addVideoView(view);

  EXPECT_EQ(manager.findVideoByUid_ChannelID_MediaDataType(7, 1, 3), scanner7);
  EXPECT_EQ(manager.findVideoByUid_ChannelID_MediaDataType(7, 1, 1), camera7);
  EXPECT_EQ(manager.findVideoByUid_ChannelID_MediaDataType(7, 2, 3), nullptr);
  EXPECT_EQ(manager.findVideoByUid_ChannelID(7, 1), camera7);
  EXPECT_EQ(manager.findVideoByUid_ChannelID(7, 2), camera7second);
  EXPECT_EQ(manager.findVideoByUid(9), camera9);
  EXPECT_EQ(manager.findVideoByUid(8), nullptr);
  EXPECT_EQ(manager.findNOUidSupportViewInContainer(), share);
  EXPECT_EQ(manager.findUidSupportViewInContainer(), camera7);

  manager.removeVideoView(camera7);
  EXPECT_EQ(manager.findVideoByUid_ChannelID(7, 1), scanner7);
  manager.removeVideoView(share);
  EXPECT_EQ(manager.findNOUidSupportViewInContainer(), nullptr);
}

TEST(VideoViewManagerTest, UnInitTakesEveryViewOutOfTheTreeAndLetsGoOfThem) {
  auto parent = std::make_shared<UIView>(CGRect{0, 0, 300, 300});
  std::weak_ptr<VideoSupportView> local;
  {
    VideoViewManager manager;
    auto localView = managedSupportView(0, 0, 1);
    local = localView;
    manager.setLocalVideoView(localView);
    auto remote = managedSupportView(5, 1, 1);
    manager.addVideoView(remote);
    parent->addSubview(localView);
    parent->addSubview(remote);
    EXPECT_EQ(manager.localSupportView(), localView);

    manager.unInitModule();
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_TRUE(manager.videoViews().empty());
    EXPECT_EQ(manager.localSupportView(), nullptr);
  }
  EXPECT_TRUE(local.expired());
}

TEST(VideoSupportViewTest, BindingKeepsTheIdentityAndOneContentViewThatFillsIt) {
  auto support = std::make_shared<VideoSupportView>(CGRect{0, 0, 120, 90});
  EXPECT_TRUE(support->clipsToBounds());
  auto first = std::make_shared<UIView>();
  // The uid keeps its low 16 bits; the tag keeps it whole.
  support->bindWithVideoPlayView_Uid_ChannelID_MediaDataType_DevType(first, 0x1'0005, 3, 1, 2);
  EXPECT_EQ(support->uid(), 5);
  EXPECT_EQ(support->tag(), 0x1'0005);
  EXPECT_EQ(support->channelID(), 3);
  EXPECT_EQ(support->mediaDataType(), 1u);
  EXPECT_EQ(support->videoPlayView(), first);
  EXPECT_EQ(support->videoPlayerView(), first);
  support->layoutIfNeeded();
  EXPECT_EQ(first->frame().size.width, 120);
  EXPECT_EQ(first->frame().size.height, 90);

  support->setVideoPlayView(first);
  EXPECT_EQ(support->subviews().size(), 1u);
  auto second = std::make_shared<UIView>();
  support->setVideoPlayView(second);
  EXPECT_EQ(first->superview(), nullptr);
  ASSERT_EQ(support->subviews().size(), 1u);
  EXPECT_EQ(support->subviews()[0], second);
  support->setVideoPlayView(nullptr);
  EXPECT_TRUE(support->subviews().empty());
}

TEST(VideoViewTest, TheLayerIsInsetByTheBorderWidth) {
  struct Case {
    double width, height, border;
    CGRect want;
  };
  const Case cases[] = {
      {100, 80, 0, {0, 0, 100, 80}},
      {100, 80, 5, {5, 5, 90, 70}},
      {100, 80, 40, {0, 0, 0, 0}},  // no room left in height
      {10, 80, 5, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto view = std::make_shared<VideoView>(CGRect{0, 0, c.width, c.height});
    auto preview = std::make_shared<oskit::ui::CALayer>();
    view->setVideoLayer(preview);
    view->setBorderWidth(c.border);
    view->layoutIfNeeded();
    EXPECT_EQ(view->layer().borderWidth, c.border);
    EXPECT_EQ(preview->frame.origin.x, c.want.origin.x) << c.width << "x" << c.height << " border " << c.border;
    EXPECT_EQ(preview->frame.origin.y, c.want.origin.y);
    EXPECT_EQ(preview->frame.size.width, c.want.size.width);
    EXPECT_EQ(preview->frame.size.height, c.want.size.height);
  }
}

TEST(VideoViewTest, ANewLayerReplacesTheOldOneAsTheLowestSublayer) {
  auto view = std::make_shared<VideoView>(CGRect{0, 0, 100, 80});
  auto above = std::make_shared<oskit::ui::CALayer>();
  view->layer().addSublayer(above);
  auto first = std::make_shared<oskit::ui::CALayer>();
  view->setVideoLayer(first);
  ASSERT_EQ(view->layer().sublayers().size(), 2u);
  EXPECT_EQ(view->layer().sublayers()[0], first);
  ASSERT_TRUE(first->backgroundColor.has_value());
  EXPECT_EQ(first->backgroundColor->rgbHex(), 0u);

  auto second = std::make_shared<oskit::ui::CALayer>();
  view->setVideoLayer(second);
  EXPECT_EQ(first->superlayer(), nullptr);
  EXPECT_EQ(view->layer().sublayers()[0], second);
  EXPECT_EQ(view->layer().sublayers().size(), 2u);
  EXPECT_EQ(view->videoLayer(), second);
}

TEST(VideoViewTest, VideoPicturesAreSampledBilinearlyWhereOtherLayersAreAveraged) {
  // White at both ends, black in the middle: shrunk to one pixel, averaging gives grey while a
  // bilinear sample at the centre sees only black.
  auto row = oskit::ui::CGContext::createBitmap({4, 1}, 1);
  row->setFillColor(oskit::ui::UIColor::whiteColor());
  row->fillRect(CGRect{0, 0, 1, 1});
  row->fillRect(CGRect{3, 0, 1, 1});
  row->setFillColor(oskit::ui::UIColor::blackColor());
  row->fillRect(CGRect{1, 0, 2, 1});
  const auto picture = row->makeImage();

  auto video = std::make_shared<VideoView>(CGRect{0, 0, 1, 1});
  auto frames = std::make_shared<oskit::ui::CALayer>();
  frames->contents = picture;
  video->setVideoLayer(frames);
  auto other = std::make_shared<UIView>(CGRect{0, 0, 1, 1});
  other->layer().contents = picture;

  EXPECT_LT(oskit::ui::UIViewRenderer::imageOfView(*video, 1)->colorAtPixel(0, 0).red(), 0.02);
  EXPECT_NEAR(oskit::ui::UIViewRenderer::imageOfView(*other, 1)->colorAtPixel(0, 0).red(), 0.5, 0.1);
}
