/*
 * Checks how a rich text label finds links, swaps emoticon names for pictures and reports taps on
 * links. The fixture writes a real PNG file to a temporary folder and installs a resource locator
 * that maps picture names to files there, so the emoticon path runs from name to drawn pixel.
 * Setting the text or a detection switch changes what links() returns, and a tap that hits a link
 * reaches LinkRecorder as a pair of text and type. The locator is shared by all images and has to
 * be removed before the fixture goes away.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "UIKitFixture.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/UIRichLabel.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIViewRenderer.h"

using namespace oskit::ui;

namespace {
class LinkRecorder : public UIRichLabelDelegate {
 public:
  std::vector<std::pair<std::string, UIRichLinkType>> taps;
  void richLabel_didSelectLink_withType(UIRichLabel&, const std::string& link, UIRichLinkType type) override {
    taps.emplace_back(link, type);
  }
};

class UIRichLabelTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    // A green 24 × 24 emoticon picture as the only resource.
    folder = std::filesystem::path(testing::TempDir()) / ("emoticons_" + std::to_string(::getpid()));
    // The process id in the folder name keeps test processes that run at the same time from
    // deleting each other's picture.
    std::filesystem::create_directories(folder);
    auto green = UIImage::imageWithColor(UIColor::greenColor(), {24, 24});
    auto png = UIImagePNGRepresentation(*green);
    std::ofstream(folder / "Expression_1.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    // The lambda captures this and reads folder on each lookup, so it must not stay installed
    // longer than the fixture lives. A missing file gives nullopt instead of a path that cannot be
    // opened.
    UIImage::setResourceLocator([this](const std::string& name) -> std::optional<std::string> {
      auto path = folder / (name + ".png");
      return std::filesystem::exists(path) ? std::optional<std::string>(path.string()) : std::nullopt;
    });
    label = std::make_shared<UIRichLabel>(CGRectMake(0, 0, 300, 120));
    label->setFont(UIFont::systemFontOfSize(16));
    // Matches a bracketed name of letters, digits or Chinese characters. A match alone does not
    // make a picture: the name must also be in the map below.
    label->setCustomEmojiRegex("\\[[a-zA-Z0-9\\u4e00-\\u9fa5]+\\]");
    label->setCustomEmojiImageMap({{"[微笑]", "Expression_1"}});
    label->setAtEnabled(true);
    label->setSharpEnabled(true);
    label->setDelegate(recorder);
    window->addSubview(label);
  }
  void TearDown() override {
    // The locator goes first, so that no lookup can reach the folder once it is removed.
    UIImage::setResourceLocator(nullptr);
    std::filesystem::remove_all(folder);
    UIKitFixture::TearDown();
  }
  std::filesystem::path folder;
  std::shared_ptr<LinkRecorder> recorder = std::make_shared<LinkRecorder>();
  std::shared_ptr<UIRichLabel> label;
};
}  // namespace

TEST_F(UIRichLabelTest, FindsEveryKindOfLinkOnce) {
  label->setText("see www.example.com/a?b=1 or mail li.si@corp.cn, call 138-0013-8000, ask @王五 about #周报# now");
  std::vector<std::pair<std::string, UIRichLinkType>> found;
  for (const auto& l : label->links()) found.emplace_back(l.text, l.type);
  EXPECT_EQ(found, (std::vector<std::pair<std::string, UIRichLinkType>>{
                       {"www.example.com/a?b=1", UIRichLinkType::url},
                       {"li.si@corp.cn", UIRichLinkType::email},
                       {"138-0013-8000", UIRichLinkType::phoneNumber},
                       {"@王五", UIRichLinkType::mention},
                       {"#周报#", UIRichLinkType::topic}}));
  label->setAtEnabled(false);
  label->setSharpEnabled(false);
  // Of the five links the mention and the topic go, which leaves the URL, the email and the phone
  // number. The text is not set again, so the switches act on text already in place.
  EXPECT_EQ(label->links().size(), 3u);
}

TEST_F(UIRichLabelTest, KnownEmoticonNamesBecomePicturesOthersStayText) {
  label->setText("ok[微笑][大哭]");
  // The whole known name shrinks to one attachment character. [大哭] fits the pattern too but has no
  // entry in the map, so it stays as typed.
  EXPECT_EQ(label->text(), std::string("ok") + NSAttachmentCharacter + "[大哭]");
  auto image = UIViewRenderer::imageOfView(*label, 1);
  ASSERT_NE(image, nullptr);
  // Somewhere on the text line the green picture is drawn.
  bool green = false;
  // At scale 1 a pixel is a point. Rows 40 to 79 surround the middle of the 120-point label, and
  // the scan stops at the first pure green pixel.
  for (int x = 0; x < 300 && !green; ++x)
    for (int y = 40; y < 80 && !green; ++y) green = image->colorAtPixel(x, y).rgbHex() == 0x00FF00u;
  EXPECT_TRUE(green);
  // The picture takes about one line height of width.
  label->setText("ok");
  // Subtracting the width of "ok" leaves the width of the picture, compared with a tolerance of
  // one point for rounding.
  CGFloat plain = label->preferredSizeWithMaxWidth(0).width;
  label->setText("ok[微笑]");
  EXPECT_NEAR(label->preferredSizeWithMaxWidth(0).width - plain, std::round(UIFont::systemFontOfSize(16).lineHeight()), 1);
}

TEST_F(UIRichLabelTest, TapOnALinkReportsItAndOtherTapsPassOn) {
  // Top alignment puts the line where the taps at y = 10 can hit it.
  label->setVerticalAlignment(UIRichLabelVerticalAlignment::top);
  label->setText("mail li.si@corp.cn please");
  window->layoutIfNeeded();
  // "mail " is about 40 points wide at 16 points; the address follows.
  EXPECT_TRUE(UITestDriver::tapAtPoint(*window, {70, 10}));
  ASSERT_EQ(recorder->taps.size(), 1u);
  EXPECT_EQ(recorder->taps[0], std::make_pair(std::string("li.si@corp.cn"), UIRichLinkType::email));
  // The first point is on the word "mail" and the second is below the line. Both return false and
  // leave the recorder at one tap.
  EXPECT_FALSE(label->handleTap({5, 10}));
  EXPECT_FALSE(label->handleTap({5, 100}));
  EXPECT_EQ(recorder->taps.size(), 1u);
}
