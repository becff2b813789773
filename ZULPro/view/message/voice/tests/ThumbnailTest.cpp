/*
 * Checks how MultimediaManager turns picture files into cached thumbnails: decoding away from the
 * main thread, the size shown on screen, unusable files and animated pictures. Most tests write a
 * real file into the upload folder, ask the manager for it under an id, let the background queue
 * and then the main queue run, and read the result back through the manager. The manager and the
 * image cache are shared by the whole process, so each test keeps to ids of its own. The order of
 * the two queues matters, since a decoded picture becomes visible only once the main queue has
 * run.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "VoiceFixture.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/tests/ExternalTool.h"
#include "oskit/ui/ImageCache.h"
#include "oskit/ui/UIScreen.h"

namespace {

using oskit::ui::CGSize;
using oskit::ui::ImageCache;
using oskit::ui::UIImage;
namespace fs = std::filesystem;

// Makes the picture files and waits for their thumbnails. The helpers are static where they need
// only the upload folder, while thumbOf works on the shared manager.
class Thumbnails : public VoiceFixture {
protected:
    // The sizes expected below rest on this screen unless a test sets another. At scale 2 a point
    // is two pixels, so a thumbnail 414 pixels wide is shown 207 points wide.
    void SetUp() override
    {
        VoiceFixture::SetUp();
        oskit::ui::UIScreen::mainScreen().setSize({320, 568}, 2);  // bubbles up to 207 points: 414 pixels
    }

    // A picture file of one colour, PNG or JPEG by its extension.
    static std::string pictureFile(const std::string& name, int width, int height)
    {
        const auto image = UIImage::imageWithColor(oskit::ui::UIColor(0.2, 0.4, 0.8, 1), {double(width), double(height)});
        // Only the exact extension ".png" gives a PNG; any other name gives a JPEG.
        const auto bytes = fs::path(name).extension() == ".png" ? oskit::ui::UIImagePNGRepresentation(*image)
                                                                 : oskit::ui::UIImageJPEGRepresentation(*image, 0.8);
        const fs::path path = fs::path(uploads()) / name;
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    }

    // A two-frame animated GIF of the given size.
    static std::string gifFile(const std::string& name, int width, int height)
    {
        const fs::path path = fs::path(uploads()) / name;
        // Two frames are the fewest that make an animation. The quotes keep a path with spaces in
        // one piece.
        ExternalTool::output("ffmpeg -v error -f lavfi -i testsrc=size=" + std::to_string(width) + "x" +
                             std::to_string(height) + ":rate=10 -frames:v 2 '" + path.string() + "'");
        return path.string();
    }

    // A grey PNG of side x side pixels, all black: a few hundred kilobytes that inflate to more
    // pixels than the decoder takes.
    static void writeBombPng(const fs::path& path, std::uint32_t side)
    {
        std::string body;
        z_stream z{};
        // Window bits of 15 give the zlib wrapper that PNG image data needs, and Z_RLE suits rows
        // that are one long run of equal bytes. ASSERT_EQ needs a function returning void and on
        // failure leaves only this helper, not the calling test.
        ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_RLE), Z_OK);
        // A PNG row is one filter byte followed by its pixels, hence side + 1. All bytes are zero,
        // which means no filter and black, so one buffer serves for each row.
        std::vector<unsigned char> row(side + 1), out(1 << 16);
        // The loop makes one turn more than there are rows: the turn with y == side brings no
        // input and only finishes the stream.
        for (std::uint32_t y = 0; y <= side; ++y) {
            const bool last = y == side;
            z.next_in = row.data();
            z.avail_in = last ? 0 : static_cast<uInt>(row.size());
            // A full output buffer may mean that deflate holds more, so it is called again until
            // it leaves room. Stopping after one call could lose the tail of the stream.
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                body.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
        // PNG stores its numbers with the highest byte first: 8193, or 0x2001, becomes the bytes
        // 00 00 20 01.
        auto be32 = [](std::uint32_t v) {
            return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        };
        // The length counts the data alone, while the checksum covers the type and the data.
        // Swapping the two would make the chunk invalid.
        auto chunk = [&be32](const std::string& type, const std::string& data) {
            const std::string typed = type + data;
            return be32(static_cast<std::uint32_t>(data.size())) + typed +
                   be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
        };
        const std::string header = be32(side) + be32(side) + std::string{8, 0, 0, 0, 0};  // 8-bit grey
        std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\n" << chunk("IHDR", header) << chunk("IDAT", body)
                                              << chunk("IEND", "");
    }

    // Lets the background decoding finish, then the main queue hand its result over.
    static void finishBackgroundWork()
    {
        // Waiting must come first: a main queue run too early could find nothing to do and return
        // before the decoding has posted its result.
        oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
        oskit::MainQueue::runUntilIdle();
    }

    // Asks for the thumbnail and waits for it.
    MultimediaManager::Image thumbOf(const std::string& id, const std::string& path)
    {
        // The callback writes into this local by reference, which holds because the queues are
        // drained before the function returns. The answer is null both for a failed decoding and
        // for a callback that was not called.
        MultimediaManager::Image answer;
        manager->getThumbWithFileID_andPath(id, path, [&answer](const MultimediaManager::Image& thumb) { answer = thumb; });
        finishBackgroundWork();
        return answer;
    }

    std::shared_ptr<MultimediaManager> manager = MultimediaManager::sharedManager();
    ImageCache& cache = ImageCache::sharedImageCache();
};

TEST_F(Thumbnails, APictureIsDecodedInTheBackgroundOnceAndCachedOnTheMainThread)
{
    const std::string path = pictureFile("photo.jpg", 1200, 600);
    std::vector<std::pair<MultimediaManager::Image, std::thread::id>> heard;
    auto listen = [&heard](const MultimediaManager::Image& thumb) { heard.emplace_back(thumb, std::this_thread::get_id()); };
    EXPECT_EQ(manager->getThumbWithFileID_andPath("a1", path), nullptr);  // not made yet: none now
    manager->getThumbWithFileID_andPath("a1", path, listen);
    manager->getThumbWithFileID_andPath("a1", path, listen);

    oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
    // Decoded, but nothing reaches the cache or the callers before the main queue runs.
    EXPECT_TRUE(heard.empty());
    // The display size depends on the picture in memory, so it is still the default one although
    // the decoding is over.
    EXPECT_EQ(cache.imageFromMemoryCacheForKey("a1"), nullptr);
    EXPECT_EQ(manager->getThumbSize("a1"), MultimediaManager::DEFAULT_THUMB_SIZE);
    oskit::MainQueue::runUntilIdle();

    ASSERT_EQ(heard.size(), 2u);
    ASSERT_NE(heard[0].first, nullptr);
    // Comparing the pointers, not the pixels, is what shows that both callers share one picture.
    EXPECT_EQ(heard[0].first, heard[1].first);  // one decoding for both
    EXPECT_EQ(heard[0].second, std::this_thread::get_id());
    EXPECT_EQ(heard[0].first->pixelWidth(), 414);
    EXPECT_EQ(heard[0].first->pixelHeight(), 207);
    EXPECT_EQ(manager->getThumbWithFileID("a1"), heard[0].first);
    EXPECT_EQ(manager->getThumbSize("a1"), (CGSize{207, 103.5}));

    // The disk copy outlives memory; the display size never reads it.
    cache.clearMemory();
    EXPECT_EQ(manager->getThumbSize("a1"), MultimediaManager::DEFAULT_THUMB_SIZE);
    // This read brings the disk copy back into memory, which is why the size asked for three lines
    // further down is the real one again.
    const auto fromDisk = manager->getThumbWithFileID("a1");
    ASSERT_NE(fromDisk, nullptr);
    EXPECT_EQ(fromDisk->pixelWidth(), 414);
    EXPECT_EQ(manager->getThumbSize("a1"), (CGSize{207, 103.5}));
    EXPECT_EQ(manager->getThumbWithFileID_andPath("a1", path), fromDisk);
}

// A picture with a small side is scaled to a height of 40 points, then its width is held between
// 40 and the bubble's width. Larger ones have their longer side brought to the bound of the
// screen: 1000 x 2000 on the 414-point screen becomes 137 x 274.
TEST_F(Thumbnails, DisplaySizesFollowTheThumbnailWithinTheirBounds)
{
    struct Case {
        double screenWidth;
        int pixelWidth, pixelHeight;
        CGSize shown;
    };
    const std::vector<Case> cases{
        {320, 60, 240, {40, 40}},      // 30 x 120 points: 10 x 40 scaled, widened to 40
        {320, 400, 16, {207, 40}},     // 200 x 8 points: 1000 x 40 scaled, cut to the bubble
        {320, 200, 40, {200, 40}},     // 100 x 20 points: 200 x 40
        {320, 2000, 1000, {207, 103.5}},
        {375, 2000, 1000, {235, 117.5}},
        {414, 1000, 2000, {137, 274}},
    };
    for (const Case& c : cases) {
        // The screen has to be set before the thumbnail is made, because the bounds follow its
        // width.
        oskit::ui::UIScreen::mainScreen().setSize({c.screenWidth, 800}, 2);
        const auto image = UIImage::imageWithColor(oskit::ui::UIColor(1, 0, 0, 1), {double(c.pixelWidth), double(c.pixelHeight)});
        // 2000x1000 occurs twice, so the fifth case also shows that a new thumbnail replaces the
        // one under the same key: the width goes from 207 to 235.
        const std::string key = std::to_string(c.pixelWidth) + "x" + std::to_string(c.pixelHeight);
        manager->generateThumb_andImageGuid(image, key);
        EXPECT_EQ(manager->getThumbSize(key), c.shown) << key << " on " << c.screenWidth;
    }
    EXPECT_EQ(manager->getThumbSize(std::nullopt), (CGSize{68, 50}));
    EXPECT_EQ(manager->getThumbSize("unknown"), (CGSize{68, 50}));
}

// Whatever is wrong with the file, the callback must still come, with null, and nothing may be
// kept under the id.
TEST_F(Thumbnails, HostileOrMissingFilesGiveNoThumbnail)
{
    const fs::path bomb = fs::path(uploads()) / "bomb.png";
    // 8193 x 8193 is 67,125,249 pixels, one row and one column more than 8192 x 8192.
    writeBombPng(bomb, 8193);
    // Makes sure the file itself is small, so that a refusal comes from the pixels and not from
    // the size on disk.
    ASSERT_LT(fs::file_size(bomb), 1'000'000u);
    const fs::path garbage = fs::path(uploads()) / "garbage.jpg";
    // The first bytes are those of a JPEG, so looking at the start of the file is not enough to
    // turn it down.
    std::ofstream(garbage) << "\xFF\xD8\xFF not really a picture";

    for (const auto& [id, path] : std::vector<std::pair<std::string, std::string>>{
             {"bomb", bomb.string()}, {"garbage", garbage.string()}, {"missing", uploads() + "/none.png"}, {"folder", uploads()}}) {
        // Tells a callback with null apart from no callback at all.
        bool told = false;
        manager->getThumbWithFileID_andPath(id, path, [&told](const MultimediaManager::Image& thumb) {
            told = true;
            EXPECT_EQ(thumb, nullptr);
        });
        finishBackgroundWork();
        EXPECT_TRUE(told) << id;
        EXPECT_EQ(manager->getThumbWithFileID(id), nullptr) << id;
        EXPECT_EQ(manager->getThumbSize(id), MultimediaManager::DEFAULT_THUMB_SIZE) << id;
    }
    EXPECT_NE(thumbOf("", pictureFile("ok.png", 10, 10)), nullptr);  // an empty id is still a key
    bool told = false;
    // Without an id the callback comes during the call itself: told is checked with no queue run
    // in between.
    manager->getThumbWithFileID_andPath(std::nullopt, pictureFile("ok.png", 10, 10),
                                        [&told](const MultimediaManager::Image& thumb) { told = thumb == nullptr; });
    EXPECT_TRUE(told);
}

// The small GIF is 100 pixels wide and fits within 414, so both frames stay. The large one is
// halved from 828 x 300 to 414 x 150 and keeps no animation.
TEST_F(Thumbnails, SmallAnimatedPicturesKeepTheirFramesLargeOnesBecomeStill)
{
    const auto small = thumbOf("small", gifFile("small.gif", 100, 60));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->images().size(), 2u);
    const auto large = thumbOf("large", gifFile("large.gif", 828, 300));
    ASSERT_NE(large, nullptr);
    EXPECT_LE(large->images().size(), 1u);
    EXPECT_EQ(large->pixelWidth(), 414);
    EXPECT_EQ(large->pixelHeight(), 150);

    // Emptying the memory forces the next read to the disk copy, which must hold both frames too.
    cache.clearMemory();
    const auto smallFromDisk = manager->getThumbWithFileID("small");
    ASSERT_NE(smallFromDisk, nullptr);
    EXPECT_EQ(smallFromDisk->images().size(), 2u);
    EXPECT_EQ(manager->getThumbSize("small"), (CGSize{50.0 * 40 / 30, 40}));  // 50 x 30 points
}

}  // namespace
