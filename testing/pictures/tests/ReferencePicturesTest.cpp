// The reference-picture check: what it lets pass (the same drawing, edges a fraction of a pixel
// elsewhere) and what it does not (a line, a colour, a text, a size), the files it leaves for
// a person to look at, and the setting that rewrites references.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIView.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/pictures/PictureDifference.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
using testkit::PictureDifference;
using testkit::ReferencePictures;
using testing::HasSubstr;

namespace reference_pictures_test {

using Drawing = std::function<void(CGContext&)>;

std::shared_ptr<UIImage> picture(const Drawing& draw, CGSize size = {60, 40})
{
    auto context = CGContext::createBitmap(size, 1, true);
    draw(*context);
    return CGContext::imageOfFinishedBitmap(std::move(context));
}

// A whole x and a fractional x give the curved edge different partial coverage, which is what the
// comparison has to absorb.
Drawing disc(double x)
{
    return [x](CGContext& context) {
        context.setFillColor(UIColor::colorWithRGBHex(0x3366CC));
        context.addEllipseInRect({{x, 8}, {24, 24}});
        context.fillPath();
    };
}

// At a whole x the edges fall between pixels, so each pixel is fully in or out and a shift shows
// at its full size.
Drawing square(double x)
{
    return [x](CGContext& context) {
        context.setFillColor(UIColor::colorWithRGBHex(0x3366CC));
        context.fillRect({{x, 8}, {24, 24}});
    };
}

Drawing lineAt(double y)
{
    return [y](CGContext& context) {
        context.setFillColor(UIColor::colorWithRGBHex(0xDDDDDD));
        context.fillRect({{0, y}, {60, 1}});
    };
}

// Counts pure red only. A faded reference pixel has no channel below 192, so in a difference
// picture these are exactly the marks.
int redPixels(const UIImage& image)
{
    int red = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) red += image.colorAtPixel(x, y).rgbHex() == 0xFF0000u;
    return red;
}

struct Case {
    const char* what;
    Drawing drawn;
    Drawing reference;
    bool same;
    CGRect changed;
};

TEST(PictureDifference, TellsWhatAPersonWouldSeeFromAntiAliasing)
{
    const Drawing nothing = [](CGContext&) {};
    // The grey ground of 240 lies 15 below white and the line of 221 lies 34 below, both past the
    // tolerance of 8. The square covers columns 10 to 33 in the reference and 12 to 35 in the
    // drawing; columns 10, 11, 34 and 35 differ, so the box starts at 10 and is 26 wide.
    const Case cases[] = {
        {"the same drawing", disc(10), disc(10), true, {}},
        {"an edge a third of a pixel further", disc(10.33), disc(10), true, {}},
        {"a separator gone", nothing, lineAt(20), false, {{0, 20}, {60, 1}}},
        {"a separator come", lineAt(20), nothing, false, {{0, 20}, {60, 1}}},
        {"a light grey ground for white", [](CGContext& c) { c.setFillColor(UIColor::colorWithRGBHex(0xF0F0F0));
                                                             c.fillRect({{0, 0}, {60, 40}}); },
         nothing, false, {{0, 0}, {60, 40}}},
        {"a square moved by two points", square(12), square(10), false, {{10, 8}, {26, 24}}},
    };
    for (const auto& c : cases) {
        // Both pictures are temporaries that end with this statement; the difference has copied
        // their pixels by then and keeps no reference to them.
        const PictureDifference difference(*picture(c.drawn), *picture(c.reference));
        EXPECT_TRUE(difference.sameSize()) << c.what;
        EXPECT_EQ(difference.same(), c.same) << c.what << ": " << difference.differingPixels() << " pixels";
        if (c.same) continue;
        const CGRect box = difference.changedPixels();
        EXPECT_NEAR(box.minX(), c.changed.minX(), 1) << c.what;
        EXPECT_NEAR(box.minY(), c.changed.minY(), 1) << c.what;
        EXPECT_NEAR(box.maxX(), c.changed.maxX(), 1) << c.what;
        EXPECT_NEAR(box.maxY(), c.changed.maxY(), 1) << c.what;
        ASSERT_NE(difference.picture(), nullptr) << c.what;
        EXPECT_EQ(redPixels(*difference.picture()), difference.differingPixels()) << c.what << ": marked red";
    }
    const PictureDifference resized(*picture(disc(10), {60, 41}), *picture(disc(10)));
    EXPECT_FALSE(resized.sameSize());
    EXPECT_FALSE(resized.same());
}

// Gives each test known environment settings, folders under the working folder and a card with one
// label. SetUp settles all three variables, so a rewriting switch set outside cannot turn the
// expected failures into passes. Both tests share the pictures folder and the name card.png.
class ReferencePicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(references);
        ::setenv("ZUL_PICTURES_DIR", references.c_str(), 1);
        ::setenv("ZUL_TEST_OUTPUT", output.c_str(), 1);
        ::unsetenv("ZUL_REWRITE_PICTURES");
        card->setBackgroundColor(UIColor::whiteColor());
        title->setText("Meeting room");
        title->setTextColor(UIColor::blackColor());
        card->addSubview(title);
    }

    static std::string contents(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    const std::filesystem::path references = std::filesystem::current_path() / "pictures";
    const std::filesystem::path output = std::filesystem::current_path() / "output";
    // Must spell the suite and name of the first test below, from which the output folder is
    // built; renaming that test means changing this too.
    const std::filesystem::path testOutput = output / "ReferencePicturesTest.FailsWithTheChangedAreaAndLeavesTheDrawingAndTheDifference";
    std::shared_ptr<UIView> card = UIView::create(CGRect{{0, 0}, {160, 48}});
    std::shared_ptr<UILabel> title = UIView::create<UILabel>(CGRect{{12, 12}, {136, 24}});
};

TEST_F(ReferencePicturesTest, FailsWithTheChangedAreaAndLeavesTheDrawingAndTheDifference)
{
    // Needs a pictures folder without card.png, otherwise the check would compare instead of
    // reporting it missing.
    const auto missing = ReferencePictures::viewMatches(*card, "card");
    EXPECT_FALSE(missing);
    EXPECT_THAT(missing.message(), HasSubstr("no reference picture"));
    EXPECT_THAT(missing.message(), HasSubstr("ZUL_REWRITE_PICTURES=1"));
    EXPECT_TRUE(std::filesystem::exists(testOutput / "card.png"));
    EXPECT_FALSE(std::filesystem::exists(references / "card.png"));

    ::setenv("ZUL_REWRITE_PICTURES", "1", 1);
    // The same call now passes and writes the reference that the rest of the test compares with.
    EXPECT_TRUE(ReferencePictures::viewMatches(*card, "card"));
    ::unsetenv("ZUL_REWRITE_PICTURES");
    const auto written = UIImage::imageWithContentsOfFile((references / "card.png").string());
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->pixelWidth(), 160);
    EXPECT_EQ(written->pixelHeight(), 48);
    EXPECT_TRUE(ReferencePictures::viewMatches(*card, "card"));

    title->setText("Meeting hall");
    const auto changed = ReferencePictures::viewMatches(*card, "card");
    EXPECT_FALSE(changed);
    EXPECT_THAT(changed.message(), HasSubstr("card differs from its reference"));
    // Only the label's text changed, so the changed area fits in the label's frame and the label
    // is named rather than the card around it. The class name in the message carries its
    // namespace, which the substring leaves out.
    EXPECT_THAT(changed.message(), HasSubstr("UILabel \"Meeting hall\""));
    const auto drawn = UIImage::imageWithContentsOfFile((testOutput / "card.png").string());
    const auto difference = UIImage::imageWithContentsOfFile((testOutput / "card.difference.png").string());
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(difference, nullptr);
    // Compared with the tolerance, since the file may hold palette colours slightly off the drawn
    // ones.
    EXPECT_TRUE(PictureDifference(*drawn, *UIViewRenderer::imageOfView(*card, 1)).same()) << "the drawing as it is now";
    EXPECT_GT(redPixels(*difference), 0);

    // Two points taller changes the size, which is reported instead of a pixel count.
    card->setFrame({{0, 0}, {160, 50}});
    const auto resized = ReferencePictures::viewMatches(*card, "card");
    EXPECT_FALSE(resized);
    EXPECT_THAT(resized.message(), HasSubstr("160 × 50 pixels, its reference 160 × 48"));
}

TEST_F(ReferencePicturesTest, RewritingLeavesAMatchingReferenceAsItIsAndWritesOpaqueOnesSmall)
{
    ::setenv("ZUL_REWRITE_PICTURES", "1", 1);
    ASSERT_TRUE(ReferencePictures::viewMatches(*card, "card"));
    const auto first = contents(references / "card.png");
    // 0x89 'P' 'N' 'G' ... then the header chunk's colour type: 3 a palette, 2 RGB without alpha.
    ASSERT_GT(first.size(), 26u);
    // Index 25 comes after 8 bytes of signature, 4 of length, 4 of chunk type, 4 each of width and
    // height and 1 of bit depth.
    EXPECT_EQ(first[25], 3) << "a screen's few colours fit a palette";
    // A smooth ramp of every shade does not: it keeps its colours.
    auto context = CGContext::createBitmap({256, 64}, 1, true);
    // Red and blue follow x and green follows y in steps of 4, so the 256 × 64 pixels have 16384
    // different colours, 64 times what a palette holds.
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 64; ++y) {
            context->setFillColor(UIColor::colorWithRed_green_blue_alpha(x / 255.0, y * 4 / 255.0, (255 - x) / 255.0, 1));
            context->fillRect({{double(x), double(y)}, {1, 1}});
        }
    const auto ramp = CGContext::imageOfFinishedBitmap(std::move(context));
    ASSERT_TRUE(ReferencePictures::pictureMatches(*ramp, "ramp"));
    EXPECT_EQ(contents(references / "ramp.png")[25], 2);
    ::unsetenv("ZUL_REWRITE_PICTURES");
    // With rewriting off, a pass here means that the stored file itself compares as the same.
    EXPECT_TRUE(ReferencePictures::pictureMatches(*ramp, "ramp"));
    ::setenv("ZUL_REWRITE_PICTURES", "1", 1);

    const auto before = std::filesystem::last_write_time(references / "card.png");
    EXPECT_TRUE(ReferencePictures::viewMatches(*card, "card"));
    // An equal time shows that the matching file was not even written again with the same bytes.
    EXPECT_EQ(std::filesystem::last_write_time(references / "card.png"), before);

    ::setenv("ZUL_REWRITE_PICTURES", "0", 1);
    title->setText("Another room");
    EXPECT_FALSE(ReferencePictures::viewMatches(*card, "card")) << "0 does not rewrite";
    EXPECT_EQ(contents(references / "card.png"), first);

    ::unsetenv("ZUL_PICTURES_DIR");
    // With no folder named, the check fails before it looks for a reference, whatever the
    // rewriting setting.
    const auto nowhere = ReferencePictures::viewMatches(*card, "card");
    EXPECT_FALSE(nowhere);
    EXPECT_THAT(nowhere.message(), HasSubstr("ZUL_PICTURES_DIR"));
}

}  // namespace reference_pictures_test
