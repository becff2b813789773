// The chat input panel with the emoticon container as its board, driven as a user does: the
// emoticons, the delete key, Send and an animated picture reach the panel's owner as wire text
// and a picture path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/keyboard/ExpressionChatInputBoard.h"
#include "ZULPro/view/message/keyboard/tests/KeyboardFixture.h"
#include "oskit/ui/UIKeyboard.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

// The chat screen's part: it keeps the panel's top part on screen and records what is sent.
class ChatOwner : public DetailChatToolViewDelegate {
public:
    // Weak, so the owner doesn't keep the panel alive once TearDown() lets go of it.
    std::weak_ptr<DetailChatToolView> panel;
    std::vector<std::string> texts;
    std::vector<std::string> pictures;

    void chatToolView_willChangeShowHeight_duration(DetailChatToolView& view, double height, double) override
    {
        const CGRect frame = view.frame();
        // Leaves exactly the reported height visible above the bottom edge: a height of 49 puts
        // the top at 667 - 49 = 618. The size stays, so the rest of the panel hangs below the
        // screen.
        view.setFrame({{frame.origin.x, SCREEN_BOTTOM - height}, frame.size});
    }
    void chatToolView_didSendText(DetailChatToolView&, const std::string& text) override { texts.push_back(text); }
    void didSelectAnimatedGif(const std::string& path) override { pictures.push_back(path); }

    static constexpr double SCREEN_BOTTOM = 667;
};

// Joins the real panel, emoticon board and input text, with ChatOwner standing in for the chat
// screen at the far end.
class ChatInputKeyboardTest : public KeyboardFixture {
protected:
    void SetUp() override
    {
        KeyboardFixture::SetUp();
        // The inline emoticon pictures of the chat input beside the keyboards' resources.
        const fs::path inputBundle = fs::path(ZUL_SOURCE_DIR) / "ZULPro/view/message/input/Bundle";
        // Both sets of pictures end up in one folder. With skip_existing, a file already in the
        // bundle wins over one of the same name instead of causing an error.
        for (const auto& entry : fs::directory_iterator(inputBundle))
            fs::copy_file(entry.path(), bundle() / entry.path().filename(), fs::copy_options::skip_existing);
        ExpressionChatInputBoard::install();
        panel = DetailChatToolView::initWithFrame({{0, SCREEN_HEIGHT - 49}, {SCREEN_WIDTH, 100}});
        // The delegate is set before reloadToolView(), so a height change reported from there
        // already reaches the owner.
        panel->delegate = owner;
        owner->panel = panel;
        window->addSubview(panel);
        panel->reloadToolView();
    }

    // Focus is given up while the panel still exists. The keyboard and the board factory are
    // global state, so they are put back before the base class finishes, or they would carry over
    // into later tests.
    void TearDown() override
    {
        panel->resignFirstResponder();
        panel.reset();
        UIKeyboard::reset();
        ChatInputEmoticonBoard::setFactory({});
        KeyboardFixture::TearDown();
    }

    // The cast also checks that the panel really uses the board installed in SetUp().
    ExpressionBoardView& container() const
    {
        auto board = std::dynamic_pointer_cast<ExpressionChatInputBoard>(panel->mExpressionBoardView());
        EXPECT_NE(board, nullptr);
        return *board->container();
    }

    // Walks the whole view tree below the face view, since the keys need not be direct children.
    // Numbers start at 0, in the order of the emoticon table.
    FaceButton& faceKey(long number) const
    {
        FaceButton* found = nullptr;
        container().faceBoard()->faceView()->forEachDescendant([&](UIView& view) {
            auto* key = dynamic_cast<FaceButton*>(&view);
            if (key && key->buttonIndex() == number) found = key;
        });
        EXPECT_NE(found, nullptr) << number;
        return *found;
    }

    // This is the wire text, with codes such as "/:wx" in place of the emoticon pictures.
    std::string realText() const { return panel->toolBar()->inputTextView()->text(); }

    std::shared_ptr<DetailChatToolView> panel;
    std::shared_ptr<ChatOwner> owner = std::make_shared<ChatOwner>();
};

}  // namespace

TEST_F(ChatInputKeyboardTest, EmoticonsDeleteSendAndAPictureReachThePanelsOwner)
{
    // The tap gives the field the focus, which the typed text needs in order to arrive there.
    ASSERT_TRUE(UITestDriver::tap(*panel->toolBar()->inputTextView()->internalTextView()));
    ASSERT_TRUE(UITestDriver::typeText("Hi "));
    ASSERT_TRUE(UITestDriver::tap(*panel->mExpressionButton()));
    ASSERT_FALSE(container().isHidden());
    EXPECT_EQ(ExpressionChatInputBoard::make({}, {})->tagOfFace(57), "[音乐]");

    ASSERT_TRUE(UITestDriver::tap(faceKey(0)));   // [微笑]
    ASSERT_TRUE(UITestDriver::tap(faceKey(14)));  // [囧]
    EXPECT_EQ(realText(), "Hi /:wx/:jiong");
    const auto picture = draw(*window, "chat_input_emoticons");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*window, "chat_input_emoticons"));
    ASSERT_NE(picture, nullptr);
    const CGRect sendButton = container().sendButton()->convertRect_toView(container().sendButton()->bounds(), nullptr);
    // Two points below the top edge is inside the button but clear of its title, so the pixel has
    // the plain background colour.
    EXPECT_EQ(rgbAt(*picture, sendButton.midX(), sendButton.minY() + 2), 0x2F81FAu);

    const auto deleteKey = container().faceBoard()->faceView()->viewWithTag(1);
    ASSERT_NE(deleteKey, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*deleteKey));
    // One press removes the whole code "/:jiong", seven characters, and not just its last letter.
    EXPECT_EQ(realText(), "Hi /:wx");
    ASSERT_TRUE(UITestDriver::tap(*container().sendButton()));
    EXPECT_EQ(owner->texts, std::vector<std::string>{"Hi /:wx"});
    // Sending also empties the field, so the same text can't go out twice.
    EXPECT_EQ(realText(), "");

    // The second segment opens the first picture group, as the path at the end shows. Its
    // thumbnails exist only after the background work has finished.
    ASSERT_TRUE(UITestDriver::tap(*container().segmentBar()->buttonsArray()[1]));
    finishBackgroundWork();
    // Thumbnail tags start at 1000, so 1003 is the fourth picture, "pic_03".
    auto thumbnail = container().mAnimatedGifBoard()->uiscvAnimatedGif()->viewWithTag(1003);
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*thumbnail));
    EXPECT_EQ(owner->pictures,
              std::vector<std::string>{(bundle() / "dynamicexpression" / "01_faces" / "pic_03.gif").string()});
}
