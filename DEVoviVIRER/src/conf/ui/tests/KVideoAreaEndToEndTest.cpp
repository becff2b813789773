// The conference UI kit's video area on the real video kit in a meeting: ann, the host, sends her
// synthetic camera; ben's area, in a process of its own over real sockets through the loopback
// conference servers, lists her video as it opens, watches it when picked, and draws the decoded
// pictures in its remote pane, where the camera's stamp is read back from the drawn pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ZAVudeRIV/src/conf/tests/LoopbackMeeting.h"
#include "testing/video/VideoStampReader.h"

namespace kvideo_area_end_to_end {

using namespace loopback_meeting;

constexpr uint16_t kAnn = 101, kBen = 102;
constexpr uint32_t kVideoRight = 0x2;
constexpr int kAreaWidth = 667, kAreaHeight = 375;
// Drawing the area is asked again every 50 ms until the picture shows; generous for a busy machine.
constexpr int kDrawTries = 1200;

std::optional<testkit::VideoStampReading> StampInPng(const std::string& aFile) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(aFile.c_str());
  std::optional<testkit::VideoStampReading> reading;
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) reading = testkit::VideoStampReader::readSurface(png);
  cairo_surface_destroy(png);
  return reading;
}

class KVideoAreaEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow under the thread sanitizer";
#endif
  }
  void TearDown() override { meeting.Stop(); }

  LoopbackMeeting meeting;
};

TEST_F(KVideoAreaEndToEndTest, TheAreaShowsThePickedVideoDecodedInItsPane) {
  MeetingSite::Meeting about;
  about.key = "Area-Meeting-Key";
  about.topic = "Area";
  about.videoBroadcastNumber = 3;
  meeting.Start({}, about);

  ParticipantProcess& ann = meeting.Join(MeetingSite::Attendee::Named("ann", kAnn, true), {"video"}, CONF_VIDEO_PARTICIPANT);
  ASSERT_TRUE(ann.WaitFor("event joined 0")) << Report(ann);
  ASSERT_TRUE(ann.WaitFor("event host 0 " + std::to_string(kAnn))) << Report(ann);
  EXPECT_EQ(0, ann.Command("globalperm 0 " + std::to_string(kVideoRight) + " 1"));
  EXPECT_EQ(0, ann.Command("local"));
  EXPECT_EQ(0, ann.Command("send"));
  ASSERT_TRUE(ann.WaitFor("event myvideo 1")) << Report(ann);

  ParticipantProcess& ben =
      meeting.Join(MeetingSite::Attendee::Named("ben", kBen, false),
                   {"video", "area " + std::to_string(kAreaWidth) + " " + std::to_string(kAreaHeight)},
                   CONF_VIDEO_PARTICIPANT);
  ASSERT_TRUE(ben.WaitFor("event joined 0")) << Report(ben);
  // Nobody presents: ann's video is listed, not watched by itself.
  ASSERT_TRUE(ben.WaitFor("event areavideos 1")) << Report(ben);
  const std::string empty = ben.Home() + "/area-empty.png";
  EXPECT_EQ(0, ben.Command("drawarea " + empty));
  EXPECT_FALSE(StampInPng(empty));

  EXPECT_EQ(0, ben.Command("watch " + std::to_string(kAnn))) << Report(ben);
  // Drawn again until the pane shows a picture, then until it shows a later one: the stream is
  // decoded and drawn as it comes, not one picture left standing.
  const std::string drawn = ben.Home() + "/area-watching.png";
  std::optional<testkit::VideoStampReading> first, later;
  const bool moving = AnswerComes(
      ben, "drawarea " + drawn,
      [&](int aResult) {
        const auto stamp = aResult == 0 ? StampInPng(drawn) : std::nullopt;
        if (stamp && !first) first = stamp;
        if (stamp && first && stamp->frameCounter > first->frameCounter) later = stamp;
        return later.has_value();
      },
      kDrawTries);
  ASSERT_TRUE(moving) << Report(ben);
  EXPECT_EQ(later->camera, first->camera);

  Exit(ben);
  Exit(ann);
}

}  // namespace kvideo_area_end_to_end
