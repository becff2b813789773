// Forwarding a downloaded attachment to a contact, the checks before the picker, a folder
// attachment opened in the local files browser, and the preview that measures a file before it
// reads it.
#include <gtest/gtest.h>

#include <fstream>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachForwardPicker.h"
#include "ZULPro/view/message/attach/AttachPreviewController.h"
#include "ZULPro/view/message/attach/tests/AttachScreenFixture.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UINavigationItem.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

// Runs the attachment detail screen and the preview as a user would meet them, by pushing boards,
// tapping text and reading what is then on the window. The recorder takes the delegate's place and
// keeps messages and contact IDs in two lists that match index by index. The fixture swaps the
// contact picker for a plain board and keeps its confirm block, so a test chooses a contact by
// calling that block. Files are written under the downloads folder before a screen opens them, and
// the clock is advanced after each push or tap before anything is checked.
class ForwardRecorder : public AttachTranferDelegate {
public:
    void addTransMsgToChatBoard_andUserID(const std::shared_ptr<XJMessage>& message, const std::string& userID) override
    {
        messages.push_back(message);
        userIDs.push_back(userID);
    }
    std::vector<std::shared_ptr<XJMessage>> messages;
    std::vector<std::string> userIDs;
};

class AttachForwardTest : public AttachScreenFixture {
protected:
    void SetUp() override
    {
        AttachScreenFixture::SetUp();
        // The block is stored only when a picker is asked for, so an empty sureBlock later proves
        // that the forward was refused before the picker.
        AttachForwardPicker::setMaker([this](AttachForwardPicker::SureBlock sure) {
            sureBlock = std::move(sure);
            return oskit::board::Board::board();
        });
    }

    void TearDown() override
    {
        // The maker captures this fixture and outlives it unless cleared, so a later forward would
        // call into a destroyed object.
        AttachForwardPicker::setMaker(nullptr);
        AttachScreenFixture::TearDown();
    }

    // A received file already downloaded into the downloads folder.
    std::shared_ptr<XJAttach> downloaded(const std::string& name, const std::string& bytes)
    {
        const fs::path path = fs::path(downloads) / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the attachment points at them.
        std::ofstream(path, std::ios::binary) << bytes;
        // The size is taken from the bytes themselves, so file and record agree. The helper hands
        // back an attachment with status 0 and no path, which the next two lines turn into a
        // finished download.
        auto attach = received("W-" + name, name, bytes.size());
        attach->setStatus(1);
        attach->setPath(path.string());
        return attach;
    }

    // Attachment and delegate are set before the push. The board also stays in the fixture, so a
    // test can question it after this returns.
    std::shared_ptr<AttachDetailBoard_iPhone> open(const std::shared_ptr<XJAttach>& attach)
    {
        board = oskit::board::Board::board<AttachDetailBoard_iPhone>();
        board->setAttach(attach);
        board->setDelegate(delegate);
        return push(board);
    }

    bool shown(const std::string& text)
    {
        window->layoutIfNeeded();
        return UITestDriver::findViewWithText(text) != nullptr;
    }

    // A failed ASSERT here returns only from this helper, and the calling test goes on with its
    // next line.
    void tapForward()
    {
        ASSERT_TRUE(tapText("Forward"));
        advance(500);
    }

    static std::shared_ptr<XJUser> user(const std::string& id, const std::string& name)
    {
        auto chosen = std::make_shared<XJUser>();
        chosen->setID(id);
        chosen->setName(name);
        return chosen;
    }

    std::shared_ptr<AttachDetailBoard_iPhone> board;
    std::shared_ptr<ForwardRecorder> delegate = std::make_shared<ForwardRecorder>();
    AttachForwardPicker::SureBlock sureBlock;
};

TEST_F(AttachForwardTest, ConfirmedForwardQueuesTheFileForTheContactAndReportsTheSend)
{
    open(downloaded("minutes.txt", "minutes of the meeting"));
    tapForward();
    ASSERT_TRUE(sureBlock) << "the contact picker was opened";
    // The plain board has nothing to confirm with, so the test takes it off the stack itself
    // before calling the block in its place.
    stack->popBoardAnimated(false);
    advance(500);

    // The first choice is refused with an alert and leaves the recorder empty. The same block is
    // then called again, so it has to remain usable after a refusal.
    sureBlock({user("u1", "Me myself")});
    advance(500);
    EXPECT_TRUE(shown("You can't chat with yourself"));
    // Both alerts are closed by the text "OK", so this one must be gone before the next is raised,
    // or the later tap could find the wrong button.
    ASSERT_TRUE(tapText("OK"));
    advance(500);
    EXPECT_TRUE(delegate->messages.empty());

    sureBlock({user("u2", "Li Si")});
    advance(500);
    EXPECT_TRUE(shown("Prompt"));
    EXPECT_TRUE(shown("Are you sure to forward this message to Li Si?"));
    drawScreen("forward-confirm");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("forward_confirm"));
    ASSERT_TRUE(tapText("OK"));
    advance(500);
    // Exactly one message shows that the refused choice added nothing late, and makes front() the
    // entry for u2.
    ASSERT_EQ(delegate->messages.size(), 1u);
    EXPECT_EQ(delegate->userIDs.front(), "u2");
    const auto sent = delegate->messages.front();
    // The ID is dereferenced below to post the matching confirmation, so the test stops here if
    // the message has none.
    ASSERT_TRUE(sent->id());

    // Another message's confirmation says nothing; this one's says it went.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_MSG_SENDOK(), std::string("other-id"));
    advance(20);
    EXPECT_FALSE(shown("Send successfully"));
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_MSG_SENDOK(), *sent->id());
    advance(20);
    EXPECT_TRUE(shown("Send successfully"));
}

TEST_F(AttachForwardTest, ForwardIsRefusedWithoutTheRightForAFolderAndBeforeTheFileIsWhole)
{
    auto info = LoginModel::sharedInstance()->loginInfo();
    // A value of 1 takes the sending right away. The file is complete, so the refusal can come
    // only from this setting, which goes back to 0 before the next case.
    info->setMsg_ace(1);
    open(downloaded("a.txt", "abc"));
    tapForward();
    EXPECT_TRUE(shown("You have no permission to send files"));
    EXPECT_FALSE(sureBlock);
    stack->popBoardAnimated(false);
    advance(3000);
    info->setMsg_ace(0);

    auto part = downloaded("part.txt", "only a part");
    // The file on disk holds 11 bytes. Raising the size to 1000 and putting the status back to 0
    // turns the finished download into a partial one.
    part->setSize(1000);
    part->setStatus(0);
    open(part);
    tapForward();
    EXPECT_TRUE(shown("Please download the file then share to others"));
    stack->popBoardAnimated(false);
    advance(3000);

    const fs::path folder = fs::path(downloads) / "album";
    fs::create_directories(folder / "inner");
    // The folder is marked as downloaded, so the refusal below comes from its type and not from an
    // unfinished transfer.
    auto album = received("W-album", "album", 0);
    album->setType(XJAttach::TYPE_FOLDER());
    album->setStatus(1);
    album->setPath(folder.string());
    open(album);
    EXPECT_EQ(board->downloadTitle(), "Click to view");
    tapForward();
    EXPECT_TRUE(shown("Folder sharing is not supported yet"));
    // Nothing clears the block between the cases, so this also covers the partial file above.
    EXPECT_FALSE(sureBlock);
    advance(3000);
    // The folder itself opens in the local files browser.
    ASSERT_TRUE(tapText("Click to view"));
    advance(500);
    auto* browser = dynamic_cast<SandBoxBoard_iPhone*>(stack->topViewController());
    // The cast gives null when another controller is on top, and the path is read only after this
    // check.
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->filePath(), folder.string());
}

// A received text is any bytes: the screen shows a text of whole UTF-8 characters, and any other
// (another encoding, a character cut off at the end) by its name and size.
TEST_F(AttachForwardTest, PreviewShowsOnlyATextOfWholeCharacters)
{
    // This test writes its files directly and not through downloaded(), so it makes the folder
    // itself.
    fs::create_directories(downloads);
    const fs::path whole = fs::path(downloads) / "whole.txt";
    // The last character takes two bytes, C3 A9. The next file keeps only C3, and the third has
    // the single byte E9, which in UTF-8 opens a longer sequence that never follows. Both of those
    // are 4 bytes long, hence "4B" in their labels.
    std::ofstream(whole) << "caf\xC3\xA9";
    const fs::path cut = fs::path(downloads) / "cut.txt";
    std::ofstream(cut) << "caf\xC3";
    const fs::path latin = fs::path(downloads) / "latin.txt";
    std::ofstream(latin) << "caf\xE9";
    // An empty second value means the text page is expected. Otherwise it is the exact label, name
    // and size on two lines.
    for (const auto& [file, named] : {std::pair{whole, std::string()}, std::pair{cut, std::string("cut.txt\n4B")},
                                      std::pair{latin, std::string("latin.txt\n4B")}}) {
        auto preview = std::make_shared<AttachPreviewController>();
        preview->setUrl(file.string());
        preview->setTitle(file.filename().string());
        stack->pushViewController_animated(preview, false);
        advance(500);
        if (named.empty()) {
            ASSERT_TRUE(preview->textPage().has_value()) << file;
            EXPECT_NE(preview->textPage()->find("<pre>caf\xC3\xA9</pre>"), std::string::npos) << *preview->textPage();
            EXPECT_EQ(preview->textLabel(), nullptr);
        } else {
            ASSERT_NE(preview->textLabel(), nullptr) << file;
            EXPECT_EQ(preview->textLabel()->text(), named) << file;
            EXPECT_FALSE(preview->textPage().has_value()) << file;
            EXPECT_EQ(preview->webView(), nullptr) << file;
        }
    }
}

TEST_F(AttachForwardTest, PreviewMeasuresAFileBeforeReadingItAndShowsPictures)
{
    const fs::path big = fs::path(downloads) / "huge.txt";
    fs::create_directories(big.parent_path());
    std::ofstream(big) << "start of a big text";
    // One byte over the limit is enough to stop the read, and is too little to show in the two
    // decimals of "8.00M".
    fs::resize_file(big, AttachPreviewController::kMaxReadBytes + 1);  // sparse: nothing more to read
    auto preview = std::make_shared<AttachPreviewController>();
    preview->setUrl(big.string());
    preview->setTitle("huge.txt");
    stack->pushViewController_animated(preview, false);
    advance(500);
    ASSERT_NE(preview->textLabel(), nullptr);
    EXPECT_EQ(preview->textLabel()->text(), "huge.txt\n8.00M") << "named and measured, not read";

    const fs::path small = fs::path(downloads) / "small.txt";
    // Markup in a received text file is shown as written: nothing in it is run or followed.
    const std::string markup = "<b>a small</b> text<script>location='http://elsewhere/'</script>";
    std::ofstream(small) << markup;
    auto text = std::make_shared<AttachPreviewController>();
    text->setUrl(small.string());
    stack->pushViewController_animated(text, false);
    advance(500);
    ASSERT_TRUE(text->textPage().has_value());
    // Angle brackets and single quotes must arrive as entities, while the slashes stay as they
    // are.
    EXPECT_NE(text->textPage()->find("<pre>&lt;b&gt;a small&lt;/b&gt; text&lt;script&gt;location=&apos;http://elsewhere/&apos;"
                                     "&lt;/script&gt;</pre>"),
              std::string::npos)
        << *text->textPage();
    EXPECT_EQ(stack->topViewController(), text.get());

    // ".txt" anywhere in the name, in any case, makes a text; any other file goes to the web view
    // as it is.
    for (const std::string name : {"NOTES.TXT", "notes.txt.bak", "notes.txt.", "notes.text"}) {
        const fs::path file = fs::path(downloads) / name;
        std::ofstream(file) << "line one";
        // Within this loop the name hides the fixture's shown() helper.
        auto shown = std::make_shared<AttachPreviewController>();
        shown->setUrl(file.string());
        shown->setTitle(name);
        stack->pushViewController_animated(shown, false);
        advance(500);
        // This flag hides the outer preview of the same name until the loop body ends; the button
        // check further down means the preview again.
        const bool text = name != "notes.text";
        // Text or not, each of these files gets a web view, so only the presence of a text page
        // tells the two paths apart.
        EXPECT_NE(shown->webView(), nullptr) << name;
        ASSERT_EQ(shown->textPage().has_value(), text) << name;
        if (text) {
            EXPECT_NE(shown->textPage()->find("<pre>line one</pre>"), std::string::npos) << name;
        }
    }

    // A file on disk offers the open-in menu, unless the user's rights keep files on the phone.
    EXPECT_NE(text->navigationItem()->rightBarButtonItem(), nullptr);
    auto info = std::make_shared<XJLoginInfo>();
    // The flag is in place before the new preview is pushed. It opens the same small file as the
    // earlier preview that had the button, so the rights alone make the difference.
    info->setCFlag(AttachPreviewController::NO_OPEN_IN);
    XJSignedInUser::setLoginInfo(info);
    auto kept = std::make_shared<AttachPreviewController>();
    kept->setUrl(small.string());
    stack->pushViewController_animated(kept, false);
    advance(500);
    EXPECT_EQ(kept->navigationItem()->rightBarButtonItem(), nullptr);
    // Lifts the restriction, so the button missing from the picture below is not owed to this
    // flag.
    XJSignedInUser::setLoginInfo(nullptr);

    auto dot = UIImage::imageWithColor(UIColor::colorWithRGBHex(0x22AA44), {40, 40});
    const fs::path png = fs::path(downloads) / "dot.png";
    ASSERT_TRUE(UIViewRenderer::writePNG(*dot, png.string()));
    auto picture = std::make_shared<AttachPreviewController>();
    // The picture is given as bytes with no path, so the MIME type set next is what names its
    // kind.
    picture->setData(*oskit::FileManager::readFile(png));
    picture->setMIMEType("image/png");
    stack->pushViewController_animated(picture, false);
    advance(500);
    ASSERT_NE(picture->imageView(), nullptr);
    EXPECT_EQ(picture->navigationItem()->rightBarButtonItem(), nullptr) << "bytes are never handed on";
    const auto screen = drawScreen("preview-picture");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("preview_picture"));
    ASSERT_NE(screen, nullptr);
    // The view's bounds are converted to window coordinates to find it in the drawn screen. Its
    // middle is sampled because the picture is one flat colour there, away from any edge.
    const CGRect frame = picture->imageView()->convertRect_toView(picture->imageView()->bounds(), window.get());
    EXPECT_EQ(rgbAt(*screen, frame.midX(), frame.midY()), 0x22AA44u);
}

}  // namespace
