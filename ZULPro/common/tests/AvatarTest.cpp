/*
 * Checks how avatars get their look: a colour chosen from the id, a disc with the first character
 * of the name, and a downloaded picture that takes the disc's place. The plain tests call
 * ZODUtility directly and read back single pixels. The fixture tests put their own fetcher into
 * the shared download cache, so a load becomes a recorded URL and a reply callback, and a picture
 * arrives when the test calls that reply and drains the main queue. The cache, the LoginModel
 * singleton and the main screen are process-wide, so the tests set the values they rely on first.
 */
#include <gtest/gtest.h>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIScreen.h"

namespace {

using oskit::ui::UIColor;
using oskit::ui::UIImage;
using oskit::ui::UIImageDownloadCache;
using oskit::ui::UIImageView;

TEST(AvatarColour, ChosenByTheIdModuloFive)
{
    // The first five ids have the remainders 0 to 4 and walk through the whole palette: 13 % 5 = 3
    // gives 0xC5CB63. The other rows pin the fallback to the first colour. "12a" is not read as
    // 12, which would give 0xFF943E, and the number too long for an integer is not reduced to its
    // true remainder 4. A leading space is skipped, so " 11" counts as 11.
    const std::pair<std::optional<std::string>, std::uint32_t> cases[] = {
        {"10", 0x42D662}, {"11", 0x5E97F6}, {"12", 0xFF943E}, {"13", 0xC5CB63}, {"14", 0xF57452},
        {"-3", 0x42D662}, {"12a", 0x42D662}, {"", 0x42D662},  {std::nullopt, 0x42D662},
        {" 11", 0x5E97F6}, {"99999999999999999999999", 0x42D662},
    };
    for (const auto& [id, colour] : cases) {
        EXPECT_EQ(ZODUtility::getButtonBackgroundColor_withUserId(id).rgbHex(), colour) << id.value_or("(none)");
    }
}

TEST(AvatarColour, HexTextsReadAsThePlatformReadsThem)
{
    EXPECT_EQ(ZODUtility::colorWithHexString("1B6ACD")->rgbHex(), 0x1B6ACDu);
    // Leading blanks and the 0x prefix are skipped, and reading stops at the first character that
    // is no hex digit, here the z.
    EXPECT_EQ(ZODUtility::colorWithHexString("  0x42d662zz")->rgbHex(), 0x42D662u);
    EXPECT_FALSE(ZODUtility::colorWithHexString("#1B6ACD").has_value());
    EXPECT_FALSE(ZODUtility::colorWithHexString("").has_value());
    // The top byte is dropped: 0xFF1B6ACD keeps only its lower 24 bits.
    EXPECT_EQ(ZODUtility::colorWithRGBHex(0xFF1B6ACD).rgbHex(), 0x1B6ACDu);
    const auto solid = ZODUtility::imageFromColor_andSize(UIColor::colorWithRGBHex(0xF4F5F8), {3, 2});
    // Three pixels for a width of 3 means the image is made at scale 1. Pixel (2, 1) is its last
    // one, so the fill reaches the far corner.
    EXPECT_EQ(solid->pixelWidth(), 3);
    EXPECT_EQ(solid->colorAtPixel(2, 1).rgbHex(), 0xF4F5F8u);
}

TEST(InitialsDisc, ACentredCharacterInACircleAtScreenScale)
{
    // At scale 2 the 36-point disc must come out 72 pixels wide.
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
    // Without any text there is no disc at all, not an empty one.
    EXPECT_EQ(ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth(
                  std::nullopt, UIColor::redColor(), UIColor::whiteColor(), oskit::ui::UIFont::systemFontOfSize(16), 36),
              nullptr);
    const auto disc = ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth(
        "W", UIColor::colorWithRGBHex(0x5E97F6), UIColor::whiteColor(), oskit::ui::UIFont::systemFontOfSize(16), 36);
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->size(), (oskit::ui::CGSize{36, 36}));
    EXPECT_EQ(disc->pixelWidth(), 72);
    EXPECT_EQ(disc->colorAtPixel(0, 0).alpha(), 0);   // transparent corners
    EXPECT_EQ(disc->colorAtPixel(71, 71).alpha(), 0);
    // This pixel lies 26 pixels left of the middle, inside the radius of 36 but clear of the
    // character, so it shows the plain disc colour.
    EXPECT_EQ(disc->colorAtPixel(10, 36).rgbHex(), 0x5E97F6u);

    // The white of the character is centred: its extent is the same on both sides of the middle.
    int left = 72, right = -1, top = 72, bottom = -1;
    // The four bounds start outside the image, so the first white pixel sets them all. If no white
    // is found, right stays below left and the ASSERT_GE stops the test before the averages are
    // taken.
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 72; ++x) {
            const UIColor c = disc->colorAtPixel(x, y);
            // The disc's own red part is 0x5E, about 0.37, so the limit of 0.9 keeps the disc and
            // the blended edges of the character out.
            if (c.red() > 0.9 && c.green() > 0.9 && c.blue() > 0.9) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, left);
    // Pixels 0 to 71 have their middle at 35.5.
    EXPECT_NEAR((left + right) / 2.0, 35.5, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 35.5, 6);  // the line box, not the glyph, is centred
}

TEST(InitialsDisc, TheFirstCharacterIsKeptWhole)
{
    EXPECT_EQ(ZODUtility::initialsOfName("张三"), "张");
    // The emoji takes four bytes in UTF-8, so cutting after one byte or one 16-bit unit would
    // leave broken text. The x ends the last hex escape, as it is no hex digit.
    EXPECT_EQ(ZODUtility::initialsOfName("\xF0\x9F\x98\x80x"), "\xF0\x9F\x98\x80");  // beyond 16 bits
    EXPECT_EQ(ZODUtility::initialsOfName(""), "");
    EXPECT_EQ(ZODUtility::initialsOfName(std::nullopt), "");
}

// Gives its tests a download cache under their control and a web server address, which a relative
// picture path needs before it can become a URL.
class AvatarViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A picture kept from an earlier test could otherwise be shown at once, with no request
        // recorded.
        cache.clearMemory();
        cache.setFetcher([this](const std::string& url, std::function<void(std::optional<UIImageDownloadCache::Bytes>)> done) {
            requests.push_back(url);
            replies.push_back(std::move(done));
        });
        auto info = std::make_shared<XJLoginInfo>();
        info->setWebserver("http://web.example:8080");
        LoginModel::sharedInstance()->setLoginInfo(info);
    }
    void TearDown() override
    {
        // The fetcher holds a pointer to this fixture, so it must leave the shared cache before
        // the fixture is destroyed. The queue is drained afterwards, while the members still
        // exist.
        cache.setFetcher(nullptr);
        oskit::MainQueue::runUntilIdle();
    }

    UIImageDownloadCache& cache = UIImageDownloadCache::shared();
    // Requests and replies grow together, so replies[0] answers requests[0].
    std::vector<std::string> requests;
    std::vector<std::function<void(std::optional<UIImageDownloadCache::Bytes>)>> replies;
};

TEST_F(AvatarViewTest, TheDiscShowsFirstThenThePicture)
{
    XJUser user;
    user.setID("11");
    user.setName("Wang");
    user.setPic("/pics/wang li.png");
    const auto view = std::make_shared<UIImageView>();
    UIImageViewXJIM::xj_setImageWithUser(view, user);
    // The path is appended to the server address and its space is percent-encoded.
    ASSERT_EQ(requests, std::vector<std::string>{"http://web.example:8080/pics/wang%20li.png"});
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (oskit::ui::CGSize{36, 36}));
    // Kept so that the later pointer comparison can tell a new image from the disc.
    const auto disc = view->image();

    // The reply alone is not enough: the main queue has to run before the view is checked for the
    // picture.
    replies[0](UIImagePNGRepresentation(*UIImage::imageWithColor(UIColor::redColor(), {4, 4})));
    oskit::MainQueue::runUntilIdle();
    ASSERT_NE(view->image(), disc);
    EXPECT_EQ(view->image()->colorAtPixel(0, 0).rgbHex(), 0xFF0000u);
}

TEST_F(AvatarViewTest, AnEmptyOrMissingPicturePathLoadsNothing)
{
    for (const std::optional<std::string>& pic : {std::optional<std::string>(""), std::optional<std::string>()}) {
        XJUser user;
        user.setID("12");
        user.setName("Li");
        user.setPic(pic);
        const auto view = std::make_shared<UIImageView>();
        UIImageViewXJIM::xj_setImageWithUser(view, user);
        EXPECT_TRUE(view->image());
    }
    XJUser hostile;
    // A path of 100000 characters must not reach the fetcher either. The check below covers this
    // path and the two from the loop.
    hostile.setPic(std::string(100000, 'a'));
    UIImageViewXJIM::xj_setImageWithUser(std::make_shared<UIImageView>(), hostile);
    EXPECT_TRUE(requests.empty());  // never the bare web-server address, nor an unbounded one

    LoginModel::sharedInstance()->setLoginInfo(nullptr);
    EXPECT_FALSE(UIImageViewXJIM::pictureURL("/pics/a.png").has_value());  // no server before login
}

TEST_F(AvatarViewTest, GroupsShowTheirKindUntilTheirPictureArrives)
{
    // The two kinds' pictures of the bundle, blue for discussions and green for groups.
    const auto folder = oskit::AppFolders::home();
    const std::pair<const char*, UIColor> pictures[] = {{"chat_talk_group", UIColor::blueColor()},
                                                        {"chat_group", UIColor::greenColor()}};
    for (const auto& [name, colour] : pictures) {
        const auto png = UIImagePNGRepresentation(*UIImage::imageWithColor(colour, {2, 2}));
        oskit::FileManager::writeAtomically(folder / (std::string(name) + ".png"), std::string(png.begin(), png.end()));
    }
    // The folder is captured by value because the locator is kept beyond this call. A name without
    // a file gives nullopt.
    UIImage::setResourceLocator([folder](const std::string& name) -> std::optional<std::string> {
        const auto path = folder / (name + ".png");
        return oskit::FileManager::exists(path) ? std::optional<std::string>(path.string()) : std::nullopt;
    });

    XJGroup discussion;
    discussion.setType(XJGroup::TYPE_TALK());
    discussion.setPic("");
    const auto view = std::make_shared<UIImageView>();
    UIImageViewXJIM::xj_setImageWithGroup(view, discussion);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->colorAtPixel(0, 0).rgbHex(), 0x0000FFu);
    // An empty path leaves the discussion with its blue picture and starts no download.
    EXPECT_TRUE(requests.empty());

    XJGroup permanent;
    permanent.setType(0);
    permanent.setPic("/g/1.png");
    // The same view is used again, so the green must replace the blue. The request is never
    // answered, which keeps the group's placeholder in place.
    UIImageViewXJIM::xj_setImageWithGroup(view, permanent);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->colorAtPixel(0, 0).rgbHex(), 0x00FF00u);
    EXPECT_EQ(requests, std::vector<std::string>{"http://web.example:8080/g/1.png"});
}

}  // namespace
