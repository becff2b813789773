// The still picture of a video: its first frame turned upright as the track says, checked
// against the frame FFmpeg's own tool takes of the same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "oskit/media/VideoPreviewImage.h"
#include "oskit/ui/UIImage.h"

namespace {

namespace fs = std::filesystem;
using oskit::media::VideoPreviewImage;
using oskit::ui::UIImage;

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A 62 x 32 video (a width the scaler does not write in whole blocks): red left half, blue right
// half, its track rotated by the degrees given.
std::string makeVideo(int degrees) {
  const fs::path folder = testing::TempDir();
  const std::string plain = (folder / "plain.mp4").string();
  const std::string rotated = (folder / ("rotated" + std::to_string(degrees) + ".mp4")).string();
  if (!fs::exists(plain) &&
      !run("ffmpeg -y -f lavfi -i color=red:s=31x32,pad=62:32:0:0:blue -frames:v 1 -c:v libx264 -pix_fmt yuv420p " +
           plain))
    return {};
  if (!run("ffmpeg -y -i " + plain + " -c copy -metadata:s:v:0 rotate=" + std::to_string(degrees) + " " + rotated))
    return {};
  return rotated;
}

bool reddish(const oskit::ui::UIColor& c) { return c.red() > 0.7 && c.blue() < 0.3; }

}  // namespace

TEST(VideoPreviewImage, FirstFrameIsTurnedUprightAsFfmpegTurnsIt) {
  if (!run("command -v ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  for (const int degrees : {0, 90, 270}) {
    const std::string video = makeVideo(degrees);
    ASSERT_FALSE(video.empty()) << degrees;
    const std::string reference = video + ".png";
    ASSERT_TRUE(run("ffmpeg -y -i " + video + " -frames:v 1 " + reference));
    const auto expected = UIImage::imageWithContentsOfFile(reference);
    const auto preview = VideoPreviewImage::imageAtTimeZero(video);
    ASSERT_TRUE(expected && preview) << degrees;
    ASSERT_EQ(preview->pixelWidth(), expected->pixelWidth()) << degrees;
    ASSERT_EQ(preview->pixelHeight(), expected->pixelHeight()) << degrees;
    const int w = preview->pixelWidth(), h = preview->pixelHeight();
    for (const auto& [x, y] : {std::pair{w / 8, h / 8}, {w - 1 - w / 8, h / 8}, {w / 8, h - 1 - h / 8},
                               {w - 1 - w / 8, h - 1 - h / 8}}) {
      EXPECT_EQ(reddish(preview->colorAtPixel(x, y)), reddish(expected->colorAtPixel(x, y)))
          << degrees << " degrees at " << x << "," << y;
    }
  }
}

TEST(VideoPreviewImage, MissingOrNonVideoFilesGiveNoPicture) {
  const fs::path folder = testing::TempDir();
  std::ofstream(folder / "notes.mp4") << "not a video at all";
  EXPECT_FALSE(VideoPreviewImage::imageAtTimeZero((folder / "absent.mp4").string()));
  EXPECT_FALSE(VideoPreviewImage::imageAtTimeZero((folder / "notes.mp4").string()));
  if (!run("command -v ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string sound = (folder / "tone.m4a").string();
  ASSERT_TRUE(run("ffmpeg -y -f lavfi -i sine=d=0.5 -c:a aac " + sound));
  EXPECT_FALSE(VideoPreviewImage::imageAtTimeZero(sound)) << "a sound file has no picture";
  // A playlist sent as a video names a video on the device: its picture is not taken.
  const std::string video = makeVideo(0);
  ASSERT_TRUE(VideoPreviewImage::imageAtTimeZero(video));
  std::ofstream(folder / "playlist.mp4") << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" << video << "\n#EXT-X-ENDLIST\n";
  EXPECT_FALSE(VideoPreviewImage::imageAtTimeZero((folder / "playlist.mp4").string()));
}
