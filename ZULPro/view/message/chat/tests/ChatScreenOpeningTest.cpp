// What the chat screen opens when a cell's content is tapped: the file screen (not under file
// protection), the place viewer for a whole location text, the image browser over every picture of
// the chat or the file preview above 8 MiB, the pictures of mixed rows decoded off the main
// thread within the decoder's limit, the quoted message of a reply (older pages counted in
// messages), a video in the player or fetched again, a custom card's page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachPreviewController.h"
#include "ZULPro/view/message/chat/cells/AttachChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/ExtAppChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/LocationChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/PictureChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/VideoChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/VideoPreviewCache.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "ZULPro/view/message/location/LocationViewController.h"
#include "ZULPro/view/message/media/MP_ImageBrowser.h"
#include "ZULPro/view/message/media/MP_PhotoImageView.h"
#include "ZULPro/view/message/media/resources/MediaResources.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/media/AVPlayerViewController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

namespace fs = std::filesystem;
using oskit::ui::UIColor;
using oskit::ui::UITestDriver;

// One attachment to store. For text, places, replies and cards the name carries the content
// itself; an empty path means that no file is on this phone yet.
struct Item {
    std::int32_t type;
    std::string name;
    std::string path;  // under Documents
};

// Tests write files under Documents, store messages that point to them, open the chat and then act
// on the cell of a message. What opened is read from the navigation stack, the presented
// controller or the chat's image browser.
class ChatScreenOpeningTest : public ChatScreenFixture {
protected:
    void SetUp() override
    {
        ChatScreenFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the media resources.
        ASSERT_TRUE(MediaResources::writeInto(oskit::AppFolders::home() / "TestBundle"));
        storeUser("bob", "Bob");
        // The cache is shared by the process and file names such as clip.mp4 can recur, so a
        // result from an earlier test must not answer for a new file.
        VideoPreviewCache::shared().reset();
    }

    void TearDown() override
    {
        // Decoding and downloads may still be on their way to the main thread; they are let
        // through while the screen exists, before the base class takes it down.
        settle();
        XJSignedInUser::setLoginInfo(nullptr);
        ChatScreenFixture::TearDown();
    }

    // The message's items, stored with it; a file's size is that of its file.
    static void storeItems(const std::string& msgID, const std::vector<Item>& items)
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            XJAttach attach;
            // Ids are the message's id and the item's position, so the first item of "f1" is
            // "f1-0". The checks below rely on this form.
            attach.setId(msgID + "-" + std::to_string(i));
            attach.setMsgID(msgID);
            attach.setType(items[i].type);
            attach.setName(items[i].name);
            if (!items[i].path.empty()) {
                attach.setPath(items[i].path);
                std::error_code error;
                // The overload with an error code does not throw when the file is missing. To get
                // a true size, the file must be written before its message is stored.
                attach.setSize(fs::file_size(oskit::AppFolders::documents() / items[i].path, error));
                attach.setStatus(1);
            }
            XJDataHelper::insertAttach(attach);
        }
    }

    static void storeFrom(const std::string& id, int minute, const std::vector<Item>& items, const std::string& content = "")
    {
        auto msg = storeText(id, "bob", minute);
        if (!content.empty()) {
            // storeText has already stored the message with its own text, so another content means
            // deleting that record and inserting the changed message under the same id.
            XJDataHelper::deleteNormalMsgsByIdList({id});
            msg->setContent(content);
            XJDataHelper::insertNormalMsg(*msg);
        }
        storeItems(id, items);
    }

    // A PNG of one colour under Documents; its path there.
    static std::string picture(const std::string& name, oskit::ui::CGSize pixels, const UIColor& colour)
    {
        // The name is returned because Item takes a path relative to Documents. The temporary
        // stream closes with its statement, so the size can be read right afterwards.
        const auto bytes = oskit::ui::UIImagePNGRepresentation(*oskit::ui::UIImage::imageWithColor(colour, pixels));
        std::ofstream(oskit::AppFolders::documents() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return name;
    }

    // Lets background work (decoding, video pictures, failed downloads) reach the main thread.
    void settle()
    {
        // One pass is not enough: work finished in the background queues a step on the main
        // thread, which can start more background work. Each round drains the background queue,
        // then the main one, then lets a little time pass; five rounds cover chains of that
        // length.
        for (int round = 0; round < 5; ++round) {
            oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
            oskit::MainQueue::runUntilIdle();
            advance(50);
        }
    }

    long rowOf(const std::string& id) const
    {
        // Gives -1 when the message has no row, which tests also use to show that a message was
        // not loaded.
        const auto ids = rowIDs();
        const auto found = std::find(ids.begin(), ids.end(), id);
        return found == ids.end() ? -1 : found - ids.begin();
    }

    template <class Cell>
    Cell& cellOf(const std::string& id)
    {
        // The id must belong to a row whose cell is of the class asked for. EXPECT is used because
        // ASSERT needs a function that returns nothing.
        const long row = rowOf(id);
        EXPECT_GE(row, 0) << id;
        // A row off screen has no cell, so it is scrolled into view and laid out before the cell
        // is asked for. The table owns the cell, so the reference should be used before the table
        // scrolls on and can reuse it.
        chat->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated({0, row}, oskit::ui::UITableViewScrollPosition::middle,
                                                                          false);
        chat->tableView()->layoutIfNeeded();
        auto* cell = dynamic_cast<Cell*>(chat->tableView()->cellForRowAtIndexPath({0, row}).get());
        EXPECT_NE(cell, nullptr) << id;
        return *cell;
    }

    oskit::ui::UIViewController* top() const { return stack->topViewController(); }
    std::string backTitle() const
    {
        // A navigation bar takes the title of the back button from the screen underneath, so the
        // chat's own item is read and not that of the screen pushed.
        const auto& back = chat->navigationItem()->backBarButtonItem();
        return back ? back->title() : "";
    }
};

TEST_F(ChatScreenOpeningTest, AFileOpensItsScreenUnlessFilesAreProtected)
{
    storeFrom("f1", 1, {{XJAttach::TYPE_FILE(), "report.pdf", ""}});
    // The test keeps this object while it is the signed-in user's, so the flags changed below take
    // effect without signing in again.
    auto info = std::make_shared<XJLoginInfo>();
    XJSignedInUser::setLoginInfo(info);
    open(conversation("bob", "Bob", "0"), {}, true);
    // The protected cell takes no touch: its button is made to raise its signal all the same.
    const auto tapFile = [&](bool byFinger) {
        // The cell is fetched anew for each tap, as its state depends on the flags that changed in
        // between.
        auto& cell = cellOf<AttachChatCell_iPhone>("f1");
        auto card = std::dynamic_pointer_cast<AttachCell_iPhone>(cell.contentView()->viewWithTag(100));
        ASSERT_NE(card, nullptr);
        auto mask = card->viewNamed(AttachCell_iPhone::MASK);
        if (byFinger) {
            ASSERT_TRUE(UITestDriver::tap(*mask));
        } else {
            mask->sendUISignalOnBehalfOf(*card, AttachCell_iPhone::MASK);
        }
        advance(500);
    };

    // With protection alone the signal is raised but nothing is pushed. Once the second flag is
    // set as well, a real touch on the same file opens it, although protection is still on.
    info->setFileProtect(1);
    tapFile(false);
    EXPECT_EQ(top(), chat.get()) << "files may not be opened on this phone";

    info->setUserAcceptFile(1);  // protected copies: the file screen applies them
    tapFile(true);
    auto* screen = dynamic_cast<AttachDetailBoard_iPhone*>(top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->attach()->id(), "f1-0");
    EXPECT_EQ(backTitle(), "Message");
}

TEST_F(ChatScreenOpeningTest, APlaceOpensTheViewerOnlyForAWholeLocationTextAndHandsItsNameOnEscaped)
{
    // Four parts split by semicolons: latitude, longitude, address and name. The name holds "&"
    // and "dlat=0" on purpose, as unescaped they would read as a further parameter of the address
    // handed on below.
    const std::string whole = "30.123456789;120.987654321;1 Long Street;Tea & Co&dlat=0";
    storeFrom("l1", 1, {{XJAttach::TYPE_LOCATION(), whole, ""}}, whole);
    // Three parts are one too few and "nowhere" is a single one, so neither text opens the viewer.
    storeFrom("l2", 2, {{XJAttach::TYPE_LOCATION(), "1;2;street", ""}}, "1;2;street");
    storeFrom("l3", 3, {{XJAttach::TYPE_LOCATION(), "nowhere", ""}}, "nowhere");
    open(conversation("bob", "Bob", "0"), {}, true);

    for (const char* id : {"l2", "l3"}) {
        cellOf<LocationChatCell_iPhone>(id).tapAction();
        advance(500);
        EXPECT_EQ(top(), chat.get()) << id;
    }
    cellOf<LocationChatCell_iPhone>("l1").tapAction();
    advance(500);
    auto* viewer = dynamic_cast<LocationViewController*>(top());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->displayPoiOrNot);
    // The comparison is exact. A float keeps about seven significant digits and would not match
    // these eleven.
    EXPECT_EQ(viewer->latitude, 30.123456789) << "read as a double, to the last digit";
    EXPECT_EQ(viewer->longitude, 120.987654321);
    EXPECT_EQ(viewer->locInfoString, "1 Long Street");
    EXPECT_EQ(viewer->locationName, "Tea & Co&dlat=0");

    auto& application = oskit::ui::UIApplication::sharedApplication();
    // Claims that every address can be opened, so the hand-off goes through and its address can be
    // read back.
    application.setCanOpenURLTest([](const std::string&) { return true; });
    viewer->openAmap();
    ASSERT_FALSE(application.openedURLs().empty());
    const std::string handOff = application.openedURLs().back();
    // Space, ampersand and equals sign become %20, %26 and %3D. The latitude is written with six
    // decimals, so 30.123456789 is rounded to 30.123457.
    EXPECT_NE(handOff.find("&dname=Tea%20%26%20Co%26dlat%3D0&"), std::string::npos) << handOff;
    EXPECT_NE(handOff.find("dlat=30.123457"), std::string::npos) << handOff;
}

TEST_F(ChatScreenOpeningTest, APictureOpensTheBrowserOverEveryPictureOfTheChatOrThePreviewAboveEightMiB)
{
    const std::string red = picture("red.png", {40, 30}, UIColor::redColor());
    const std::string green = picture("green.png", {40, 30}, UIColor::greenColor());
    // A picture padded to exactly 8 MiB, and a sparse file one byte larger.
    const std::string padded = picture("padded.png", {20, 20}, UIColor::blueColor());
    // The padding follows the end of the PNG data, so the file reaches the limit exactly and still
    // holds a readable picture.
    fs::resize_file(oskit::AppFolders::documents() / padded, MP_ImageBrowser::kLargestFileShown);
    // resize_file needs an existing file, so an empty one is created first. Its content does not
    // matter, because the size alone decides which screen opens.
    std::ofstream(oskit::AppFolders::documents() / "huge.png").close();
    fs::resize_file(oskit::AppFolders::documents() / "huge.png", MP_ImageBrowser::kLargestFileShown + 1);

    // The minutes set the order of the rows, and with it the browser's: p1-0 is 0, two-0 and two-1
    // are 1 and 2, p2-0 is 3, p3-0 is 4 and p4-0 is 5. The text message at minute 3 adds nothing,
    // which makes six.
    storeFrom("p1", 1, {{XJAttach::TYPE_SCREENSHOT(), "red.png", red}});
    storeFrom("two", 2, {{XJAttach::TYPE_SCREENSHOT(), "green.png", green}, {XJAttach::TYPE_SCREENSHOT(), "red.png", red}});
    storeFrom("t", 3, {});
    storeFrom("p2", 4, {{XJAttach::TYPE_SCREENSHOT(), "green.png", green}});
    storeFrom("p3", 5, {{XJAttach::TYPE_SCREENSHOT(), "padded.png", padded}});
    storeFrom("p4", 6, {{XJAttach::TYPE_SCREENSHOT(), "huge.png", "huge.png"}});
    open(conversation("bob", "Bob", "0"), {}, true);
    settle();

    cellOf<PictureChatCell_iPhone>("p2").onClickImage();
    auto browser = chat->imageBrower();
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->attachArray().size(), 6u) << "every picture of the rows, both of the mixed row";
    EXPECT_EQ(browser->attachArray()[1]->id(), "two-0");
    EXPECT_EQ(browser->attachArray()[2]->id(), "two-1");
    EXPECT_EQ(browser->selectedIndex(), 3) << "the tapped row's picture";
    EXPECT_EQ(browser->attachArray()[3]->id(), "p2-0");
    EXPECT_EQ(browser->windowLevel(), oskit::ui::UIWindowLevelAlert);
    EXPECT_TRUE(browser->isKeyWindow());
    EXPECT_EQ(browser->frame(), (oskit::ui::CGRect{{0, 0}, {375, 667}}));
    // Drawn, the screen shows the tapped (green) picture, not its red neighbours.
    const auto screen = drawScreen("chat-picture-browser");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("chat_picture_browser"));
    ASSERT_NE(screen, nullptr);
    // The screen is 375 by 667 points at two pixels each, so this is the middle of a 750 by 1334
    // drawing.
    EXPECT_TRUE(screen_pixels::sameColour(screen->colorAtPixel(375, 667), UIColor::greenColor()))
        << screen->colorAtPixel(375, 667).rgbHex();

    cellOf<PictureChatCell_iPhone>("p3").onClickImage();
    // A different object than before shows that this tap built a new browser and that the old one
    // was not simply left standing.
    ASSERT_NE(chat->imageBrower(), browser) << "exactly 8 MiB still opens in the browser";
    EXPECT_EQ(chat->imageBrower()->selectedIndex(), 4);
    EXPECT_EQ(top(), chat.get());

    cellOf<PictureChatCell_iPhone>("p4").onClickImage();
    advance(500);
    auto* preview = dynamic_cast<AttachPreviewController*>(top());
    ASSERT_NE(preview, nullptr) << "one byte more opens the file preview";
    EXPECT_EQ(preview->url(), (oskit::AppFolders::documents() / "huge.png").string());
    EXPECT_EQ(preview->title(), "huge.png");
}

TEST_F(ChatScreenOpeningTest, TheBrowserLeavesTheHomeIndicatorsStripFree)
{
    struct Case {
        oskit::ui::CGSize screen;
        // The tall screens give up 34 points of height: 812 becomes 778, 896 becomes 862, and
        // turned on its side 375 becomes 341. The other two keep their full height.
        double height;
    } cases[] = {{{375, 812}, 778}, {{812, 375}, 341}, {{414, 896}, 862}, {{375, 667}, 667}, {{414, 736}, 736}};
    for (const auto& c : cases) {
        oskit::ui::UIScreen::mainScreen().setSize(c.screen, 2);
        const auto frame = ChatDetailBoard_iPhone::imageBrowserFrame();
        EXPECT_EQ(frame.size.width, c.screen.width);
        EXPECT_EQ(frame.size.height, c.height) << c.screen.width << "x" << c.screen.height;
    }
    // The screen is shared by the process, so the usual size is put back for the tests that
    // follow.
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
}

TEST_F(ChatScreenOpeningTest, MixedRowPicturesAreDecodedOffTheMainThreadWithinThePixelLimitAndFittedToTheScreen)
{
    const std::string red = picture("red.png", {40, 30}, UIColor::redColor());
    const std::string large = picture("large.png", {3000, 1500}, UIColor::greenColor());
    // A PNG whose header claims 20000 × 20000 pixels: refused before anything is decoded.
    std::string bomb = "bomb.png";
    {
        auto bytes = oskit::ui::UIImagePNGRepresentation(*oskit::ui::UIImage::imageWithColor(UIColor::blueColor(), {1, 1}));
        // 20000 is 0x4E20, written with the highest byte first as PNG requires. Width and height
        // stand at bytes 16 and 20, after the 8-byte signature and the length and type of the
        // first chunk.
        const unsigned char side[4] = {0x00, 0x00, 0x4E, 0x20};
        std::copy(side, side + 4, bytes.begin() + 16);
        std::copy(side, side + 4, bytes.begin() + 20);
        std::ofstream(oskit::AppFolders::documents() / bomb, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    storeFrom("x1", 1, {{XJAttach::TYPE_TEXT(), "look", ""}, {XJAttach::TYPE_SCREENSHOT(), "red.png", red},
                        {XJAttach::TYPE_SCREENSHOT(), "large.png", large}});
    storeFrom("x2", 2, {{XJAttach::TYPE_TEXT(), "and", ""}, {XJAttach::TYPE_SCREENSHOT(), "bomb.png", bomb}});
    storeFrom("x3", 3, {{XJAttach::TYPE_FILE(), "notes.txt", ""}, {XJAttach::TYPE_SCREENSHOT(), "red.png", red}});
    open(conversation("bob", "Bob", "0"), {}, true);
    settle();

    // The pages of all rows are red (x1), large (x1) and red (x3), numbered 0 to 2. The second
    // item of x2 has no page, so page 1 before it is chosen; the file of x3 comes just before page
    // 2.
    struct Case {
        const char* row;
        long itemIndex;
        std::int64_t selected;
    } cases[] = {
        {"x1", 2, 1},  // the large picture
        {"x2", 1, 1},  // the bomb gives no page: the picture before it
        {"x3", 0, 2},  // a file item selects the next picture
    };
    for (const auto& c : cases) {
        const auto before = chat->imageBrower();
        // The cell names a tapped item by a tag, which is 100 plus the item's position in its
        // message.
        cellOf<MessageCell_iPhone>(c.row).onClickImage(100 + c.itemIndex);
        EXPECT_EQ(chat->imageBrower(), before) << "nothing is decoded on the tap itself";
        // The browser appears only after the background queue has decoded and the main thread has
        // run, both of which happen in here.
        settle();
        auto browser = chat->imageBrower();
        ASSERT_NE(browser, before) << c.row;
        EXPECT_EQ(browser->pageControl()->numberOfPages(), 3) << "red, large, red; no page for the bomb";
        EXPECT_EQ(browser->selectedIndex(), c.selected) << c.row;
        EXPECT_TRUE(browser->isKeyWindow());
    }
    // Pages are tagged from 100 as well, so 101 is page 1, the large picture.
    auto page = std::dynamic_pointer_cast<MP_PhotoImageView>(chat->imageBrower()->browseScrollView()->viewWithTag(101));
    ASSERT_NE(page, nullptr);
    const auto shown = page->imageView()->image();
    ASSERT_NE(shown, nullptr);
    // 3000 by 1500 is scaled down by four to the 750 pixels of the screen's width, which gives a
    // height of 375.
    EXPECT_EQ(shown->pixelWidth(), 750) << "fitted to the screen's pixels";
    EXPECT_EQ(shown->pixelHeight(), 375);
}

TEST_F(ChatScreenOpeningTest, AQuoteLoadsOlderGroupPagesCountedInMessagesUntilItsMessageShows)
{
    storeGroup("g1", "Team");
    storeMember("g1", "bob", "Bob");
    const auto id = [](int i) { return "g-" + std::to_string(i); };
    // One transaction holds all the inserts, so the 268 messages are not committed one by one.
    ASSERT_TRUE(XJDataHelper::runInTransaction([&] {
        for (int i = 0; i < 268; ++i) {
            auto msg = storeGroupText(id(i), "g1", "bob", i);
            if (i == 265) {  // recalled: stored, without a row
                // The message is replaced under the same id with the recalled status. It still
                // counts as a message when pages are measured but shows no row.
                XJDataHelper::deleteGroupMsgsByIdList({id(i)});
                msg->setStatus(XJMessage::MSG_STATUS_UNDO());
                XJDataHelper::insertGMsg(*msg);
            }
        }
        return true;
    }));
    // The two newest quote a message 120 and one 250 messages above the oldest of the first page.
    storeGroupText("quotes-near", "g1", "bob", 268);
    // The name of a reply item holds the quoted message's id, its sender and its text, split by
    // semicolons.
    storeItems("quotes-near", {{XJAttach::TYPE_REPLY(), id(140) + ";bob;older", ""}, {XJAttach::TYPE_TEXT(), "this one", ""}});
    storeGroupText("quotes-far", "g1", "bob", 269);
    storeItems("quotes-far", {{XJAttach::TYPE_REPLY(), id(10) + ";bob;oldest", ""}, {XJAttach::TYPE_TEXT(), "that one", ""}});

    // Checks that pages join without gaps or repeats: each id in the range has one row, except the
    // recalled 265, which has none, and the id just before the range is missing.
    const auto messagesOnceEach = [&](int from, int to) {
        const auto ids = rowIDs();
        for (int i = from; i <= to; ++i) {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), id(i)), i == 265 ? 0 : 1) << id(i);
        }
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id(from - 1)), 0) << "nothing older than the pages";
    };

    open(conversation("g1", "Team", "11"));
    // Two tips and a recalled message make 11 rows for 10 messages. Paging by rows would start one
    // message too far back and skip g-259.
    chat->addTipRow("Ann joined the group");
    chat->addTipRow("Carl joined the group");
    ASSERT_EQ(chat->messageArray().size(), 10u);
    cellOf<MessageCell_iPhone>("quotes-near").onClickReplyMsg();
    // The first page holds g-260 to g-267 and the two quotes. Pages of 50 then reach back to
    // g-210, g-160 and g-110, and the third contains g-140: 10 + 150 = 160.
    EXPECT_EQ(chat->messageArray().size(), 160u) << "three pages of 50";
    messagesOnceEach(110, 265);
    chat->tableView()->layoutIfNeeded();
    ASSERT_FALSE(chat->tableView()->indexPathsForVisibleRows().empty());
    EXPECT_EQ(chat->tableView()->indexPathsForVisibleRows().front().row, rowOf(id(140))) << "scrolled to the top";

    open(conversation("g1", "Team", "11"));
    chat->addTipRow("Ann joined the group");
    // Rows added above raise the content height and the offset by the same amount, so this
    // difference stays equal only if the visible rows do not move.
    const double fromBottom = chat->tableView()->contentSize().height - chat->tableView()->contentOffset().y;
    cellOf<MessageCell_iPhone>("quotes-far").onClickReplyMsg();
    // Four pages reach back to g-60, still short of the quoted g-10, and loading ends there: 10 +
    // 200 = 210.
    EXPECT_EQ(chat->messageArray().size(), 210u) << "four pages of 50, then it stops";
    messagesOnceEach(60, 265);
    EXPECT_EQ(rowOf(id(10)), -1);
    EXPECT_DOUBLE_EQ(chat->tableView()->contentSize().height - chat->tableView()->contentOffset().y, fromBottom)
        << "the rows on screen stay where they were";

    // One-to-one chats do not follow quotes.
    storeText("t1", "bob", 1);
    open(conversation("bob", "Bob", "0"));
    // A group message is handed to a one-to-one chat directly, and the rows must stay as they
    // were.
    chat->loadDataForReplyMessage(XJDataHelper::getGMsgByID(id(140)));
    EXPECT_EQ(rowIDs(), std::vector<std::string>{"t1"});
}

TEST_F(ChatScreenOpeningTest, AVideoPlaysFromItsFileOrIsFetchedAgainWhenTheFileGivesNoPicture)
{
    // Both files are written before their messages are stored, because storing reads their sizes.
    // The third message gets no path, as its video is not on this phone.
    const auto documents = oskit::AppFolders::documents();
    // Two seconds: still playing while the screen settles.
    ASSERT_EQ(std::system(("ffmpeg -y -loglevel error -f lavfi -i color=blue:s=64x112:r=25 -frames:v 50 -c:v libx264 "
                           "-pix_fmt yuv420p '" + (documents / "clip.mp4").string() + "'").c_str()),
              0);
    std::ofstream(documents / "broken.mp4") << "no video here";
    storeFrom("v1", 1, {{XJAttach::TYPE_VIDEO(), "clip.mp4", "clip.mp4"}});
    storeFrom("v2", 2, {{XJAttach::TYPE_VIDEO(), "broken.mp4", "broken.mp4"}});
    storeFrom("v3", 3, {{XJAttach::TYPE_VIDEO(), "far.mp4", ""}});
    open(conversation("bob", "Bob", "0"), {}, true);
    settle();
    // Looks the row up at each call, so it is right even if the rows have changed. The id must
    // have a row, as a -1 would turn into a huge index.
    const auto rowFor = [&](const std::string& msg) { return chat->allMessagesFrame()[std::size_t(rowOf(msg))]; };
    // Opening the chat alone must not have recorded a failed download, or the failures checked
    // below could not be traced to the taps.
    for (const char* msg : {"v2", "v3"}) ASSERT_TRUE(rowFor(msg)->downloadFailedArray().empty()) << msg;

    cellOf<VideoChatCell_iPhone>("v1").onClickImage();
    settle();
    auto player = std::dynamic_pointer_cast<oskit::media::AVPlayerViewController>(stack->presentedViewController());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->player()->url(), (documents / "clip.mp4").string());
    EXPECT_EQ(player->player()->rate(), 1) << "playing";
    EXPECT_EQ(player->videoGravity(), oskit::media::AVLayerVideoGravity::resizeAspect);
    // Drawn, the screen shows the blue picture fitted to its width, black above and below.
    player->player()->waitUntilBuffered();
    advance(10);
    const auto screen = drawScreen("chat-video-player");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("chat_video_player"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen_pixels::sameColour(screen->colorAtPixel(375, 667), UIColor::blueColor()))
        << screen->colorAtPixel(375, 667).rgbHex();
    // 64 by 112 fitted to a width of 750 pixels is 1312.5 high. Of the 1334 pixels about 10.75 are
    // left above and below, so row 4 lies in the black strip.
    EXPECT_TRUE(screen_pixels::sameColour(screen->colorAtPixel(375, 4), UIColor::blackColor()))
        << screen->colorAtPixel(375, 4).rgbHex();
    // The player is closed first, since the checks for the other two videos expect nothing to be
    // presented.
    stack->dismissViewControllerAnimated_completion(false);
    advance(500);

    // Offline, the downloads started here fail, and each row remembers its failure.
    const auto failedOnce = [&](const std::string& msg) {
        // Keeps advancing the chat until a failure is recorded or the wait runs out. The list must
        // then hold exactly the message's first item, so a failure recorded twice does not pass
        // either.
        return sessiontest::pumpUntil([&] {
            advance(20);
            return !rowFor(msg)->downloadFailedArray().empty();
        }) && rowFor(msg)->downloadFailedArray() == std::vector<std::string>{msg + "-0"};
    };
    cellOf<VideoChatCell_iPhone>("v2").onClickImage();
    settle();
    EXPECT_TRUE(failedOnce("v2")) << "fetched again";
    EXPECT_EQ(stack->presentedViewController(), nullptr) << "no player for a file that is no video";

    auto& waiting = cellOf<VideoChatCell_iPhone>("v3");
    waiting.onClickImage();
    // Checked right after the tap with no time let through, while the download has not yet had a
    // chance to fail.
    EXPECT_TRUE(waiting.playBtn()->isHidden()) << "the cell shows it is downloading";
    EXPECT_TRUE(waiting.imageView()->indicator()->isAnimating());
    EXPECT_TRUE(failedOnce("v3"));
    EXPECT_EQ(stack->presentedViewController(), nullptr);
}

TEST_F(ChatScreenOpeningTest, ACustomCardOpensItsTargetInTheAppWithTheIdentityOnlyForTheCompanysServer)
{
    auto info = std::make_shared<XJLoginInfo>();
    info->setUserID("u1");
    info->setSSID("S1");
    info->setUserName("Ann");
    info->setWebserver("http://web.example:8080");
    LoginModel::sharedInstance()->setLoginInfo(info);
    LoginModel::sharedInstance()->setWebserver("http://web.example:8080");
    // The target goes into the XML as it is, so callers write "&" as "&amp;". Reading the card
    // turns it back, which is why the address checked below has a plain "&".
    const auto card = [](const std::string& target, const std::string& appCode) {
        return "<c><custom_data><title>Weekly</title><desc>News of the week</desc><icon>[webserver]/icons/a b.png</icon>"
               "<target>" + target + "</target><target_type>1</target_type><app_code>" + appCode +
               "</app_code><app_name>Bulletin</app_name></custom_data></c>";
    };
    storeFrom("c1", 1, {{XJAttach::TYPE_CUSTOM(), card("[webserver]/news?uid=[uid]&amp;uname=[uname]", "gzh:42"), ""}});
    storeFrom("c2", 2, {{XJAttach::TYPE_CUSTOM(), card("http://other.example/p?uid=[uid]&amp;ssid=[ssid]", "app7"), ""}});
    open(conversation("bob", "Bob", "0"), {}, true);

    cellOf<ExtAppChatCell_iPhone>("c1").tapAction();
    advance(500);
    auto* article = dynamic_cast<WebBoard_iPhone*>(top());
    ASSERT_NE(article, nullptr);
    EXPECT_FALSE(article->isNeedToken());
    // The placeholders are still in the address the screen holds; they are filled in only when
    // replaceUrlWithRealdata is called on it.
    EXPECT_EQ(article->url(), "[webserver]/news?uid=[uid]&uname=[uname]");
    EXPECT_EQ(article->appcode(), "gzh:42");
    EXPECT_EQ(article->appname(), "Bulletin");
    EXPECT_EQ(article->articleTitle(), "Weekly");
    EXPECT_EQ(article->desc(), "News of the week");
    // In the icon's address the server is already filled in, and the space in "a b.png" is
    // escaped.
    EXPECT_EQ(article->icon(), "http://web.example:8080/icons/a%20b.png");
    EXPECT_EQ(backTitle(), "Back");
    EXPECT_EQ(WebBoard_iPhone::replaceUrlWithRealdata(article->url()), "http://web.example:8080/news?uid=u1&uname=Ann");
    // The article is popped so that the chat is on top again before the second card is tapped.
    stack->popBoardAnimated(false);
    advance(500);

    cellOf<ExtAppChatCell_iPhone>("c2").tapAction();
    advance(500);
    auto* page = dynamic_cast<WebBoard_iPhone*>(top());
    ASSERT_NE(page, nullptr);
    // The two cards differ in app code as well as in server. With "app7" the screen gets neither
    // app code nor icon, although the card names both.
    EXPECT_EQ(page->appcode(), "") << "no article to share";
    EXPECT_EQ(page->icon(), "");
    // Both placeholders stay as written, because the target lies on another host than the web
    // server set above.
    EXPECT_EQ(WebBoard_iPhone::replaceUrlWithRealdata(page->url()), "http://other.example/p?uid=[uid]&ssid=[ssid]")
        << "another server learns nothing of the user";
    EXPECT_TRUE(oskit::ui::UIApplication::sharedApplication().openedURLs().empty()) << "nothing left the app";
}

}  // namespace
