/*
 * Drives the full-screen picture browser through the ways it can be filled. Pictures and addresses
 * become pages tagged from 100 upward in browseScrollView, while attachments become pages of the
 * pager in contentScrollView and are read from files in the documents folder. A test first
 * prepares files or pictures, opens the browser, sends touches through UITestDriver, and moves the
 * virtual clock wherever an outcome arrives later. The checks then compare view state, album
 * contents, single pixels and reference pictures.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "MediaScreenFixture.h"
#include "ZULPro/common/WaterMarkView.h"
#include "ZULPro/view/message/media/MP_ImageBrowser.h"
#include "ZULPro/view/message/media/MP_PhotoImageView.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITransitionScheduler.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

// An alert closed with animation is gone after the transition.
constexpr std::int64_t kAlertDismissal = static_cast<std::int64_t>(UITransitionScheduler::kTransitionDuration * 1000);

// The helpers return the browser so that the test holds a reference to it while touches and clock
// steps act on it.
class ImageBrowser : public MediaScreenFixture {
protected:
    // Opens a browser that covers the screen. Besides making the window visible it calls show(),
    // which openAttachments leaves out. Afterwards picture i can be found in browseScrollView by
    // tag 100 + i.
    std::shared_ptr<MP_ImageBrowser> openPictures(std::vector<std::shared_ptr<UIImage>> images)
    {
        auto browser = MP_ImageBrowser::initWithFrame_images(UIScreen::mainScreen().bounds(), std::move(images));
        browser->setWindowLevel(UIWindowLevelStatusBar);
        browser->makeKeyAndVisible();
        browser->show();
        return browser;
    }

    // Every attachment gets a type and a local path but no picture, so whatever a page displays
    // must come from the file. The selected index is set before the window becomes visible, so the
    // browser comes up on that page.
    std::shared_ptr<MP_ImageBrowser> openAttachments(const std::vector<fs::path>& files, std::int64_t selected = 0)
    {
        std::vector<std::shared_ptr<XJAttach>> attachs;
        for (const auto& file : files) {
            auto attach = std::make_shared<XJAttach>();
            attach->setType(XJAttach::TYPE_SCREENSHOT());
            attach->setPath(file.string());
            attachs.push_back(attach);
        }
        auto browser = MP_ImageBrowser::initWithFrame_attachs(UIScreen::mainScreen().bounds(), std::move(attachs));
        browser->setSelectedIndex(selected);
        browser->setWindowLevel(UIWindowLevelStatusBar);
        browser->makeKeyAndVisible();
        return browser;
    }

    // The pager holds the current page and its neighbours, not all pages, so the page index can't
    // be used as a position. The current page comes first when it is page 0 or the lone view,
    // otherwise second, after its predecessor. With three attachments and index 2 the views are
    // pages 1 and 2, so the position is 1. The result is null if the view there is of another
    // class.
    static std::shared_ptr<MP_PhotoImageView> currentAttachmentPage(const MP_ImageBrowser& browser)
    {
        const auto& pager = *browser.contentScrollView();
        size_t position = pager.contentViews().size() == 1 || pager.currentPageIndex() == 0 ? 0 : 1;
        return std::dynamic_pointer_cast<MP_PhotoImageView>(pager.contentViews().at(position));
    }

    static fs::path documentsFile(const std::string& name) { return oskit::AppFolders::documents() / name; }

    // Binary mode keeps the bytes as they are on disk, which the comparison with the saved data
    // needs. A file that can't be opened gives an empty string.
    static std::string fileBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Looks through the windows in order and takes the first whose topmost controller is an alert.
    // An empty result means no alert is up, or one without a message, so tests use it to see that
    // an alert has gone.
    static std::string alertMessage()
    {
        for (auto* shown : UIApplication::sharedApplication().windows())
            if (auto* alert = dynamic_cast<UIAlertController*>(shown->topmostViewController()))
                return alert->message().value_or("");
        return {};
    }
};

// A PNG whose header claims the size; the rest is a real 1 × 1 picture's.
UIImage::Bytes pngClaiming(uint32_t width, uint32_t height)
{
    // Starting from a picture the encoder made itself leaves every chunk in place; just the two
    // size fields and the checksum over them are replaced.
    auto bytes = UIImagePNGRepresentation(*UIImage::imageWithColor(UIColor::redColor(), {1, 1}));
    // Writes the value with its highest byte first, as PNG stores numbers: 20000 is 0x4E20 and
    // becomes 00 00 4E 20.
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    };
    // After the 8-byte signature and the 4-byte chunk length, the chunk type starts at 12, the
    // width at 16 and the height at 20. The checksum at 29 covers type and data, 4 + 13 = 17 bytes
    // from offset 12, so it has to be computed after both sizes are written. With a stale checksum
    // a decoder could reject the file for that, before it looks at the size.
    put32(16, width);
    put32(20, height);
    put32(29, static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17)));  // the IHDR chunk stays valid
    return bytes;
}

}  // namespace

TEST_F(ImageBrowser, PicturePagesSitSideBySideWithACentredIndicator)
{
    auto browser = openPictures({picture(UIColor::redColor(), {100, 100}), picture(UIColor::greenColor(), {100, 100}),
                                 picture(UIColor::blueColor(), {100, 100})});
    // Each page is as wide as the screen, so page 2 starts at 750 and three pages make a content
    // width of 1125.
    for (long i = 0; i < 3; ++i) {
        auto page = browser->browseScrollView()->viewWithTag(100 + i);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->frame(), (CGRect{{375.0 * i, 0}, {375, 667}}));
    }
    EXPECT_EQ(browser->browseScrollView()->contentSize(), (CGSize{1125, 667}));
    // Centred means 163.5 + 48 / 2 = 187.5, half of 375.
    EXPECT_EQ(browser->pageControl()->frame(), (CGRect{{163.5, 607}, {48, 20}}));
    EXPECT_FALSE(browser->pageControl()->isHidden());
    auto image = drawn(*browser, "browser_pictures.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*browser, "browser_pictures"));
    // A 100 × 100 picture in the middle of the page spans x from 137.5 to 237.5, so (187, 333)
    // lies inside it and (20, 20) well outside.
    EXPECT_EQ(image->colorAtPixel(187, 333).rgbHex(), 0xFF0000u);  // the first picture, centred
    EXPECT_EQ(image->colorAtPixel(20, 20).rgbHex(), 0xF4F5F8u);    // the browser's background

    // With a single picture there is nothing to page through. The indicator is already hidden
    // after construction, without the window being shown.
    auto single = MP_ImageBrowser::initWithFrame_images(UIScreen::mainScreen().bounds(), {picture(UIColor::redColor(), {9, 9})});
    EXPECT_TRUE(single->pageControl()->isHidden());
}

TEST_F(ImageBrowser, OnANotchedScreenThePagesLeaveTheBottomBar)
{
    // The size has to change before the browser is opened, because openPictures takes its frame
    // from the screen's bounds. Of the 812 points, 812 - 778 = 34 stay free at the bottom.
    UIScreen::mainScreen().setSize({375, 812}, 1);
    auto browser = openPictures({picture(UIColor::redColor(), {10, 10})});
    EXPECT_EQ(browser->browseScrollView()->viewWithTag(100)->frame().size.height, 778);
}

TEST_F(ImageBrowser, PagingMovesTheIndicatorAndUnzoomsThePageLeft)
{
    // At twice the screen's size both pictures shrink to exactly 375 × 667, so the whole page is
    // picture.
    auto browser = openPictures({picture(UIColor::redColor(), {750, 1334}), picture(UIColor::greenColor(), {750, 1334})});
    auto first = std::static_pointer_cast<MP_PhotoImageView>(browser->browseScrollView()->viewWithTag(100));
    ASSERT_TRUE(UITestDriver::pinch(*first->imageView(), 2));
    EXPECT_DOUBLE_EQ(first->contentScrollView()->zoomScale(), 2);

    // A drag by one page width to the left brings up the second page. The page left behind must
    // return to scale 1 with scrolling enabled, or it would still be zoomed on the way back.
    browser->browseScrollView()->dragBy(-375, 0);
    EXPECT_EQ(browser->pageControl()->currentPage(), 1);
    EXPECT_DOUBLE_EQ(first->contentScrollView()->zoomScale(), 1);
    EXPECT_TRUE(first->contentScrollView()->isScrollEnabled());
    auto image = drawn(*browser, "browser_second_page.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*browser, "browser_second_page"));
    EXPECT_EQ(image->colorAtPixel(187, 333).rgbHex(), 0x00FF00u);

    // Selecting by index must move the scroll offset and the indicator together.
    browser->setSelectedIndex(0);
    EXPECT_EQ(browser->browseScrollView()->contentOffset().x, 0);
    EXPECT_EQ(browser->pageControl()->currentPage(), 0);
}

TEST_F(ImageBrowser, ATapClosesTheBrowserAndALongPressSavesTheCurrentPicture)
{
    auto red = picture(UIColor::redColor(), {100, 100});
    auto green = picture(UIColor::greenColor(), {100, 100});
    auto browser = openPictures({red, green});
    browser->setSelectedIndex(1);
    auto second = std::static_pointer_cast<MP_PhotoImageView>(browser->browseScrollView()->viewWithTag(101));
    // The press goes to the second page, which was selected first, so that saving the wrong
    // picture would be noticed.
    ASSERT_TRUE(UITestDriver::longPress(*second->imageView()));
    // No time passes here; the step lets work that is already due run, and the album and the alert
    // are checked after it.
    advance(0);
    const auto& saved = oskit::device::PhotoAlbum::shared().savedItems();
    ASSERT_EQ(saved.size(), 1u);
    // Compares the pointers: the album received the very picture object the browser was given, not
    // a re-encoded copy.
    EXPECT_EQ(saved[0].image, green);
    EXPECT_EQ(alertMessage(), "Save to system album successfully");
    // The success alert stays for 1000 ms and then needs its closing transition, so both times are
    // added.
    advance(1000 + kAlertDismissal);
    EXPECT_EQ(alertMessage(), "");  // closed by itself

    // The tap comes after the alert has gone. It hides the browser's window, and a search for its
    // class then finds nothing.
    ASSERT_TRUE(UITestDriver::tap(*second->imageView()));
    EXPECT_TRUE(browser->isHidden());
    EXPECT_EQ(UITestDriver::findViewOfClass("MP_ImageBrowser"), nullptr);
}

TEST_F(ImageBrowser, BuiltFromAddressesALongPressHasNothingToSave)
{
    // The page needs a picture to press on although nothing is loaded from the address, which
    // points back at this machine. The bundle picture is therefore written before the browser is
    // built.
    writePicture(bundle / "qiugoumr.png", UIColor::grayColor(), {40, 40});
    auto browser = MP_ImageBrowser::initWithFrame_imageURLs(UIScreen::mainScreen().bounds(),
                                                            {"http://127.0.0.1:9/a.png"});
    browser->makeKeyAndVisible();
    auto page = std::static_pointer_cast<MP_PhotoImageView>(browser->browseScrollView()->viewWithTag(100));
    // The press itself succeeds, so an empty album shows that the browser declined to save, not
    // that the touch missed.
    ASSERT_TRUE(UITestDriver::longPress(*page->imageView()));
    advance(0);
    EXPECT_TRUE(oskit::device::PhotoAlbum::shared().savedItems().empty());
}

TEST_F(ImageBrowser, AttachmentPagesAreDecodedFromTheirFilesOnlyWhenShown)
{
    writePicture(documentsFile("a.png"), UIColor::redColor(), {80, 80});
    writePicture(documentsFile("b.png"), UIColor::greenColor(), {80, 80});
    writePicture(documentsFile("c.png"), UIColor::blueColor(), {80, 80});
    // Opening on the last of three files tests the pager's edge, where there is a previous page
    // but no next one.
    auto browser = openAttachments({documentsFile("a.png"), documentsFile("b.png"), documentsFile("c.png")}, 2);
    EXPECT_EQ(browser->contentScrollView()->currentPageIndex(), 2);
    EXPECT_EQ(browser->contentScrollView()->contentViews().size(), 2u);  // only the last two pages exist
    auto image = drawn(*browser, "browser_attachment_page.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*browser, "browser_attachment_page"));
    // Each file has its own colour, so blue proves that c.png is the page on screen.
    EXPECT_EQ(image->colorAtPixel(187, 333).rgbHex(), 0x0000FFu);
    EXPECT_EQ(browser->saveButton()->frame(), (CGRect{{30, 597}, {55, 30}}));
    EXPECT_NE(UITestDriver::findViewWithText("Save"), nullptr);

    // With two views held, the current page is the second one; the helper picks it, and a tap on
    // its picture closes the browser as it does for picture pages.
    ASSERT_TRUE(UITestDriver::tap(*currentAttachmentPage(*browser)->imageView()));
    EXPECT_TRUE(browser->isHidden());
}

TEST_F(ImageBrowser, AttachmentFilesThatGiveNoPictureShowTheirStandIns)
{
    // Larger than 8 MiB: a real picture padded out, so a page that read it would show it.
    writePicture(documentsFile("large.png"), UIColor::redColor(), {8, 8});
    // Growing the file adds zero bytes behind the finished picture. The limit.png case below shows
    // that such padding doesn't stop decoding, so a missing picture here is down to the size
    // alone.
    fs::resize_file(documentsFile("large.png"), 9000000);
    // The file itself is tiny and passes the size check; it is the claimed 400 million pixels that
    // must be refused.
    writeBytes(documentsFile("huge.png"), pngClaiming(20000, 20000));  // above the decoder's limit
    std::ofstream(documentsFile("broken.jpg")) << "not a picture";
    struct Case {
        fs::path file;
        bool standIn;  // "UndownloadImage"; otherwise no picture at all
    } cases[] = {{documentsFile("large.png"), false},
                 {documentsFile("huge.png"), true},
                 {documentsFile("broken.jpg"), true},
                 {documentsFile("never_downloaded.png"), true}};
    for (const auto& c : cases) {
        // Asks for the picture directly, without a browser, so each kind of file is judged apart
        // from page layout.
        XJAttach attach;
        attach.setPath(c.file.string());
        auto shown = MP_ImageBrowser::pictureOfAttachment(attach);
        if (c.standIn) {
            ASSERT_NE(shown, nullptr) << c.file;
            // This grey is the colour of the UndownloadImage picture which the fixture writes into
            // the bundle.
            EXPECT_EQ(shown->colorAtPixel(0, 0).rgbHex(), 0x808080u) << c.file;
        } else {
            EXPECT_EQ(shown, nullptr) << c.file;
        }
    }
    // A file just at the limit is still shown.
    writePicture(documentsFile("limit.png"), UIColor::redColor(), {8, 8});
    // Exactly kLargestFileShown bytes, so the limit is inclusive: a check that also refused
    // equality would fail here.
    fs::resize_file(documentsFile("limit.png"), MP_ImageBrowser::kLargestFileShown);
    XJAttach atLimit;
    atLimit.setPath(documentsFile("limit.png").string());
    ASSERT_NE(MP_ImageBrowser::pictureOfAttachment(atLimit), nullptr);
    EXPECT_EQ(MP_ImageBrowser::pictureOfAttachment(atLimit)->colorAtPixel(0, 0).rgbHex(), 0xFF0000u);

    // The oversized file comes first because openAttachments selects page 0 by default.
    auto browser = openAttachments({documentsFile("large.png"), documentsFile("never_downloaded.png")});
    auto image = drawn(*browser, "browser_large_attachment.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*browser, "browser_large_attachment"));
    EXPECT_EQ(image->colorAtPixel(187, 333).rgbHex(), 0xF4F5F8u);  // an empty page
}

TEST_F(ImageBrowser, AnAnimatedGifShowsItsFirstFrame)
{
    if (run("command -v gifsicle >/dev/null") != 0) GTEST_SKIP() << "gifsicle is not installed";
    fs::path dir = testing::TempDir();
    // Two frames of different solid colours make it visible which one is drawn.
    run("convert -size 40x40 xc:red " + (dir / "f1.gif").string());
    run("convert -size 40x40 xc:blue " + (dir / "f2.gif").string());
    ASSERT_EQ(run("gifsicle --delay 10 --loop " + (dir / "f1.gif").string() + " " + (dir / "f2.gif").string() + " > " +
                  documentsFile("anim.gif").string()), 0);
    XJAttach attach;
    attach.setPath(documentsFile("anim.gif").string());
    auto shown = MP_ImageBrowser::pictureOfAttachment(attach);
    ASSERT_NE(shown, nullptr);
    // Both frames are decoded, yet the page must show the first: red in the middle, not blue.
    EXPECT_EQ(shown->images().size(), 2u);
    auto browser = openAttachments({documentsFile("anim.gif")});
    auto image = drawn(*browser, "browser_gif.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*browser, "browser_gif"));
    EXPECT_EQ(image->colorAtPixel(187, 333).rgbHex(), 0xFF0000u);
}

TEST_F(ImageBrowser, SaveWritesTheFileUnchangedAndReportsTheOutcome)
{
    writePicture(documentsFile("a.png"), UIColor::redColor(), {30, 30});
    auto browser = openAttachments({documentsFile("a.png")});
    ASSERT_TRUE(UITestDriver::tapText("Save"));
    advance(0);
    const auto& saved = oskit::device::PhotoAlbum::shared().savedItems();
    ASSERT_EQ(saved.size(), 1u);
    // The stored bytes equal the file's, so the attachment is handed over as it is and not decoded
    // and encoded again.
    EXPECT_EQ(saved[0].data, fileBytes(documentsFile("a.png")));
    EXPECT_EQ(saved[0].uniformTypeIdentifier, "public.image");
    EXPECT_EQ(alertMessage(), "Save to system album successfully");
    // Lets the first alert disappear, so that the message read next can only belong to the second
    // save.
    advance(1000 + kAlertDismissal);

    // From here on the album answers with an error, and the same button must report the failure
    // instead.
    oskit::device::PhotoAlbum::shared().setFailure(NSError{"PHPhotosErrorDomain", 3311, {}});
    ASSERT_TRUE(UITestDriver::tapText("Save"));
    advance(0);
    EXPECT_EQ(alertMessage(), "Failed to save to system album");
    // Pins the alert's lifetime from both sides: at 999 ms it is still up, and 1 ms later it
    // starts to close, so after the transition it is gone.
    advance(999);
    EXPECT_EQ(alertMessage(), "Failed to save to system album");
    advance(1 + kAlertDismissal);
    EXPECT_EQ(alertMessage(), "");
}

TEST_F(ImageBrowser, TheWatermarkLiesOverThePagesOnlyWhenTheAccountAsksForIt)
{
    auto withoutMark = openPictures({picture(UIColor::redColor(), {10, 10})});
    EXPECT_EQ(UITestDriver::findViewOfClass("WaterMarkView"), nullptr);
    // The first browser is hidden before the second opens, which keeps the two from being on
    // screen together.
    withoutMark->setHidden(true);

    // The flag is set before the second browser is built. It can't reach other tests, since SetUp
    // creates fresh login info each time.
    LoginModel::sharedInstance()->loginInfo()->setCFlag(0x200);
    writePicture(documentsFile("a.png"), UIColor::redColor(), {30, 30});
    auto browser = openAttachments({documentsFile("a.png")});
    ASSERT_FALSE(browser->subviews().empty());
    // The last subview is drawn on top, so the mark lies over the pages.
    EXPECT_NE(dynamic_cast<WaterMarkView*>(browser->subviews().back().get()), nullptr);
}

TEST_F(ImageBrowser, ShowDoesNothingWhenTheFirstWindowAlreadyHoldsABrowser)
{
    // This browser is put into the fixture's window as an ordinary subview, which is the situation
    // show() has to detect.
    auto inner = MP_ImageBrowser::initWithFrame_images(window->bounds(), {picture(UIColor::redColor(), {10, 10})});
    window->addSubview(inner);
    auto browser = MP_ImageBrowser::initWithFrame_images(window->bounds(), {picture(UIColor::redColor(), {10, 10})});
    // An alpha of 0.5 serves as a probe: show() sets it to 1 when it acts and leaves it alone when
    // it doesn't. Once the inner browser is removed, the same call takes effect.
    browser->setAlpha(0.5);
    browser->show();
    EXPECT_DOUBLE_EQ(browser->alpha(), 0.5);
    inner->removeFromSuperview();
    browser->show();
    EXPECT_DOUBLE_EQ(browser->alpha(), 1);
}

TEST_F(ImageBrowser, ACameraJpegIsShownTheWayItsExifBlockTurnsIt)
{
    if (run("command -v exiftool >/dev/null") != 0) GTEST_SKIP() << "exiftool is not installed";
    // Red on the left, blue on the right; turned a quarter clockwise, red is on top.
    UIGraphicsBeginImageContextWithOptions({200, 100}, true, 1);
    UIGraphicsGetCurrentContext()->setFillColor(UIColor::redColor());
    UIGraphicsGetCurrentContext()->fillRect({{0, 0}, {100, 100}});
    UIGraphicsGetCurrentContext()->setFillColor(UIColor::blueColor());
    UIGraphicsGetCurrentContext()->fillRect({{100, 0}, {100, 100}});
    auto original = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // JPEG is lossy, so the colours come back slightly changed; that is why the checks below use a
    // threshold of 0.8 instead of exact values.
    writeBytes(documentsFile("camera.jpg"), UIImageJPEGRepresentation(*original, 0.95));
    // With -n the orientation is given as the raw number 6. The pixels stay 200 × 100 in the file;
    // just the tag asks for the turn.
    ASSERT_EQ(run("exiftool -q -overwrite_original -n -Orientation=6 " + documentsFile("camera.jpg").string()), 0);

    auto browser = openAttachments({documentsFile("camera.jpg")});
    auto page = currentAttachmentPage(*browser);
    ASSERT_NE(page, nullptr);
    // Width and height are swapped by the turn, and 100 × 200 fits the page without shrinking.
    EXPECT_EQ(page->imageView()->frame().size, (CGSize{100, 200}));
    auto image = drawn(*browser, "browser_exif_rotated.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*browser, "browser_exif_rotated"));
    // Converting to a null view gives window coordinates, the same ones in which the drawn picture
    // is sampled. The points 50 in from the top and bottom are the middles of the two 100-point
    // halves.
    CGRect shown = page->imageView()->convertRect_toView(page->imageView()->bounds(), nullptr);
    auto colourAt = [&](double x, double y) { return image->colorAtPixel(int(x), int(y)); };
    EXPECT_GT(colourAt(shown.midX(), shown.minY() + 50).red(), 0.8);   // top half red
    EXPECT_GT(colourAt(shown.midX(), shown.maxY() - 50).blue(), 0.8);  // bottom half blue
}
