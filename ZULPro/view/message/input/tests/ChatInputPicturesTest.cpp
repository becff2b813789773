// The chat input as the screen shows it, written as PNG files in the test's output folder and
// checked where a fault would show: the emoticon pictures inside the text, the grid, the
// recording display.
#include <filesystem>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "ChatInputFixture.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;
using oskit::ui::UIViewRenderer;

class ChatInputPictures : public ChatInputFixture {
protected:
    std::shared_ptr<oskit::ui::UIImage> capture(const std::string& name)
    {
        auto image = UIViewRenderer::imageOfScreen();
        EXPECT_TRUE(image);
        const auto folder = std::filesystem::path(testing::TempDir()) / "chat-input";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(UIViewRenderer::writePNG(*image, (folder / (name + ".png")).string()));
        screen_pixels::expectLabelsFit(name);
        return image;
    }
    // A pixel at a point of the screen (scale 2).
    static oskit::ui::UIColor at(const oskit::ui::UIImage& image, oskit::ui::CGPoint point)
    {
        return image.colorAtPixel(static_cast<int>(point.x * 2), static_cast<int>(point.y * 2));
    }
    static bool near(const oskit::ui::UIColor& a, std::uint32_t rgb)
    {
        const auto b = oskit::ui::UIColor::colorWithRGBHex(rgb);
        return std::abs(a.red() - b.red()) < 0.04 && std::abs(a.green() - b.green()) < 0.04 && std::abs(a.blue() - b.blue()) < 0.04;
    }
};

TEST_F(ChatInputPictures, TextWithEmoticonsGridAndRecordingDisplay)
{
    makePanel();
    ASSERT_TRUE(UITestDriver::tap(*field().internalTextView()));
    field().setText("Hi /:wx/:wx");
    panel->resignFirstResponder();
    const auto typed = capture("01-text-with-emoticons");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("text_with_emoticons"));
    // The second emoticon's picture stands where its character is: the face's colour there.
    const auto shown = field().internalTextView()->content();
    ASSERT_EQ(shown.length(), 5u);
    oskit::ui::PangoTextLayout layout(shown, {oskit::ui::UIFont::systemFontOfSize(16)}, 1000);
    const auto placed = layout.placedAttachments();
    ASSERT_EQ(placed.size(), 2u);
    const auto internal = field().internalTextView();
    const auto origin = internal->convertPoint_toView({internal->textContainerInset().left + 5, internal->textContainerInset().top},
                                                      nullptr);
    const auto face = placed[1].frame;
    const oskit::ui::CGPoint faceCentre{origin.x + face.origin.x + face.size.width / 2 - 4, origin.y + face.origin.y + face.size.height / 2 - 5};
    const auto red = at(*typed, faceCentre);
    EXPECT_GT(red.red(), 0.8) << faceCentre.x << "," << faceCentre.y;  // the first face is red
    EXPECT_LT(red.blue(), 0.5);
    // The bar's background: light, with the rule on its top edge.
    const double barTop = panel->frame().origin.y + 1;
    EXPECT_TRUE(near(at(*typed, {200, barTop + 30}), 0xF4F5F8));

    ASSERT_TRUE(UITestDriver::tap(*panel->mAttachmentButton()));
    // The owner moves the panel up to show the grid, as the chat screen does.
    const auto panelFrame = panel->frame();
    panel->setFrame({{0, 667 - panel->showHeight() - 1}, panelFrame.size});
    const auto grid = capture("02-attachment-grid");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("attachment_grid"));
    const auto gridFrame = panel->mAttachmentBoardView()->convertRect_toView(panel->mAttachmentBoardView()->bounds(), nullptr);
    EXPECT_TRUE(near(at(*grid, {gridFrame.origin.x + 3, gridFrame.origin.y + 5}), 0xF4F5F8));
    EXPECT_NE(UITestDriver::findViewWithText("Location"), nullptr);
    panel->resignFirstResponder();
    panel->setFrame(panelFrame);

    ASSERT_TRUE(UITestDriver::tap(*panel->mTextSoundButton()));
    panel->recordButton()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchDown);
    settle(3000);
    const auto recording = capture("03-recording");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("recording"));
    const auto hud = panel->recoderControl()->mRecordInProgressView()->frame();
    EXPECT_EQ(hud.origin.x, (375 - 193) / 2);
    const auto dark = at(*recording, {hud.origin.x + 10, hud.origin.y + 10});
    EXPECT_LT(dark.red(), 0.5);  // black at 60 % over the white chat view
    EXPECT_GT(dark.red(), 0.3);
    EXPECT_EQ(panel->recoderControl()->mRecordTimeLabel_()->text(), "0:03");
    panel->recordButton()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
    settle();
    EXPECT_EQ(owner->sentSounds.size(), 1u);
}

}  // namespace
