// The conference SDK's bundle as the build lays it out: every picture and text the SDK's sources
// ask for is there, and its two toolbars show their pictures when drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/ZAVudeRIVBundleText.h"
#include "ZAVudeRIV/src/conf/sdk/impl/AntMenuItemsModule.h"
#include "ZAVudeRIV/src/conf/sdk/impl/ConfMenuItemsModule.h"
#include "ZULPro/app/resources/confkit/SdkKitResources.h"
#include "ZULPro/common/tests/ScreenPixels.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIView.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/pictures/ReferencePictures.h"

namespace sdk_kit_resources_test {

namespace fs = std::filesystem;
using oskit::ui::CGRect;
using oskit::ui::UIButton;
using oskit::ui::UIColor;
using oskit::ui::UIImage;
using oskit::ui::UIView;

const fs::path kBundle = ZUL_BUNDLE;
const fs::path kSdkSources = fs::path(ZUL_SOURCE_DIR) / "ZAVudeRIV" / "src" / "conf";
const UIColor kToolbarGround{0.1, 0.1, 0.1, 1};

std::string contentsOf(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every match of the pattern's first group in the SDK's own sources (not its tests), with the
// file names it was found in.
std::map<std::string, std::set<std::string>> literalsInSdk(const std::regex& pattern)
{
    std::map<std::string, std::set<std::string>> found;
    for (const auto& entry : fs::recursive_directory_iterator(kSdkSources)) {
        const fs::path& file = entry.path();
        if (!entry.is_regular_file() || file.string().find("/tests/") != std::string::npos) continue;
        if (file.extension() != ".cpp" && file.extension() != ".h") continue;
        const std::string text = contentsOf(file);
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
            found[(*it)[1].str()].insert(file.filename().string());
    }
    return found;
}

bool drawnInBundle(const std::string& group, const std::string& name)
{
    return fs::is_regular_file(kBundle / "ZAVudeRIVBundle.bundle" / group / (name + "@2x.png"));
}

class SdkKitResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::AppFolders::setResourcesFolder(kBundle);
        oskit::Localization::setLanguage("en");
        oskit::Localization::reload();
    }

    // A button's square in a row drawn at twice its size.
    struct Square {
        const UIImage& drawing;
        int left;
    };

    // The buttons laid out in a row on a dark bar, drawn (and written to the test's output
    // folder); each button's square of the drawing.
    std::vector<Square> drawnInRow(const std::string& name, const std::vector<std::shared_ptr<UIButton>>& buttons)
    {
        auto bar = std::make_shared<UIView>(CGRect{{0, 0}, {48.0 * buttons.size(), 48}});
        bar->setBackgroundColor(kToolbarGround);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->setFrame({{48.0 * i + 4, 4}, {40, 40}});
            bar->addSubview(buttons[i]);
        }
        drawing_ = oskit::ui::UIViewRenderer::imageOfView(*bar, 2);
        if (!drawing_) return {};
        EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(*drawing_, (fs::path(testing::TempDir()) / (name + ".png")).string()));
        EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*bar, name));
        std::vector<Square> squares;
        for (std::size_t i = 0; i < buttons.size(); ++i) squares.push_back({*drawing_, static_cast<int>(96 * i + 8)});
        return squares;
    }

    template <typename Test>
    static int pixelsWhere(const Square& square, Test test)
    {
        int count = 0;
        for (int y = 8; y < 88; ++y)
            for (int x = square.left; x < square.left + 80; ++x) count += test(square.drawing.colorAtPixel(x, y)) ? 1 : 0;
        return count;
    }

    // Pixels of the square that are not the bar: the button's picture.
    static int inkPixels(const Square& square)
    {
        return pixelsWhere(square, [](const UIColor& c) { return !screen_pixels::sameColour(c, kToolbarGround); });
    }

    static bool hasPixelOf(const Square& square, const UIColor& colour)
    {
        return pixelsWhere(square, [&](const UIColor& c) { return screen_pixels::sameColour(c, colour); }) > 0;
    }

    std::shared_ptr<UIImage> drawing_;
};

TEST_F(SdkKitResourcesTest, EveryPictureIsDrawnAtTwiceItsSizeAndAFolderThatCannotBeMadeFails)
{
    const fs::path bundle = fs::path(testing::TempDir()) / "sdk_bundle";
    ASSERT_TRUE(SdkKitResources::writeInto(bundle));
    const std::pair<fs::path, const BundlePictures::Table*> groups[] = {
        {SdkKitResources::pictureFolder(bundle), &SdkKitResources::pictures()},
        {SdkKitResources::menuIconFolder(bundle), &SdkKitResources::menuIcons()}};
    for (const auto& [folder, table] : groups)
        for (const auto& [name, picture] : *table) {
            const auto drawn = UIImage::imageWithContentsOfFile((folder / (name + "@2x.png")).string());
            ASSERT_NE(drawn, nullptr) << name;
            EXPECT_EQ(drawn->pixelWidth(), 2 * picture.size.width) << name;
            EXPECT_EQ(drawn->pixelHeight(), 2 * picture.size.height) << name;
            // Line colours and panel grounds are translucent: any pixel that shows counts.
            EXPECT_GT(drawn->colorAtPixel(drawn->pixelWidth() / 2, drawn->pixelHeight() / 2).alpha() +
                          screen_pixels::opaquePixels(*drawn),
                      0)
                << name << " is empty";
        }
    EXPECT_FALSE(SdkKitResources::writeInto("/proc/no_such_folder/bundle"));
}

// The SDK asks for its pictures by literal names, in its tables and in its views; a name added
// there and not drawn would show an empty button.
TEST_F(SdkKitResourcesTest, EveryPictureNameInTheSdkIsDrawnInOneOfItsGroups)
{
    const auto names = literalsInSdk(std::regex(R"re("((?:ic|bg|antModule|docModule)_[A-Za-z_]+)")re"));
    // The scan reached every file that looks pictures up, so it cannot pass on an empty tree.
    std::set<std::string> files;
    for (const auto& [name, in] : names) files.insert(in.begin(), in.end());
    for (const char* file : {"ConfMenuItemsModule.cpp", "AntMenuItemsModule.cpp", "ConfUserListTableView.cpp",
                             "MemberCell.cpp", "ConfSetTableView.cpp", "BrowseCollectionViewCell.cpp",
                             "ShareDataBoardView.cpp"})
        EXPECT_TRUE(files.count(file)) << "no picture name found in " << file;
    for (const auto& [name, in] : names)
        EXPECT_TRUE(drawnInBundle("img", name) || drawnInBundle("menuicon", name))
            << name << " (asked for in " << *in.begin() << ") is not in the bundle";
}

// The menu buttons' pictures are "<base><state>"; the views ask for the roster's marks in the
// img group and its microphones and cameras in the menu icons.
TEST_F(SdkKitResourcesTest, ComposedAndRosterNamesAreInTheGroupTheirViewsReadFrom)
{
    for (const char* base : {"ic_menu_audio", "ic_menu_video"})
        for (const char* state : {"", "_hands_up", "_close", "_forbid", "_close_and_forbid"})
            EXPECT_TRUE(drawnInBundle("menuicon", std::string(base) + state)) << base << state;
    for (const char* role : {"ic_list_pc_host", "ic_list_mobile_host", "ic_list_pc_presenter",
                             "ic_list_mobile_presenter", "ic_list_hands_up", "bg_meeting_conf_info"})
        EXPECT_TRUE(drawnInBundle("img", role)) << role;
    for (const char* mark : {"ic_phone_waitting", "ic_menu_audio_press_mobile", "ic_video_list_mutil"})
        EXPECT_TRUE(drawnInBundle("menuicon", mark)) << mark;
}

TEST_F(SdkKitResourcesTest, EveryTextKeyTheSdkLooksUpHasAnEnglishText)
{
    auto keys = literalsInSdk(std::regex(R"re(ZAVudeRIVBundleText\([^;]*?"([a-z_]+)")re"));
    // A lookup by a conditional names its second key after the first.
    for (auto& [key, in] : literalsInSdk(std::regex(R"re(ZAVudeRIVBundleText\([^;]*?: "([a-z_]+)")re")))
        keys[key].insert(in.begin(), in.end());
    // The settings rows name their texts in a table beside their pictures.
    for (auto& [key, in] : literalsInSdk(std::regex(R"re(\{"(menu_[a-z_]+)", "ic_)re")))
        keys[key].insert(in.begin(), in.end());
    for (const char* key : {"conference_detail_default_topic", "doc_title_browse_list", "doc_title_application",
                            "doc_title_desktop", "menu_quality", "menu_sync"})
        EXPECT_TRUE(keys.count(key)) << "the scan missed " << key;
    for (const auto& [key, in] : keys)
        EXPECT_NE(ZAVudeRIVBundleText(key), "") << key << " (looked up in " << *in.begin() << ") has no text";
    EXPECT_EQ(ZAVudeRIVBundleText("conference_detail_default_topic"), "Meeting");
}

TEST_F(SdkKitResourcesTest, TheConferenceToolbarShowsEveryButtonsPictureInItsState)
{
    auto module = ConfMenuItemsModule::initWithConfModule(nullptr);
    const auto buttons = module->createMenuItems();
    ASSERT_EQ(buttons.size(), 6u);
    const auto parts = drawnInRow("conference_toolbar", buttons);
    ASSERT_EQ(parts.size(), buttons.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_GT(inkPixels(parts[i]), 200) << "button " << i << " shows no picture";
    // Without a right to speak the microphone is greyed out with the red badge; the raised
    // hand is white; the new board, with no presenter's right, is greyed out.
    const UIColor white{1, 1, 1, 1}, grey{0.5, 0.52, 0.55, 1}, red{0.86, 0.2, 0.18, 1};
    EXPECT_TRUE(hasPixelOf(parts[0], red));
    EXPECT_TRUE(hasPixelOf(parts[0], grey));
    EXPECT_TRUE(hasPixelOf(parts[2], white));
    EXPECT_FALSE(hasPixelOf(parts[2], grey));
    EXPECT_TRUE(hasPixelOf(parts[3], grey));
    EXPECT_FALSE(hasPixelOf(parts[3], white));
    module->destroyMenuItems();
}

TEST_F(SdkKitResourcesTest, TheAnnotationToolbarShowsItsToolsAndThePenColour)
{
    auto module = std::make_shared<AntMenuItemsModule>();
    const auto buttons = module->createItems(0);
    ASSERT_EQ(buttons.size(), 6u);
    // The buttons take their size from their pictures.
    for (const auto& button : buttons) EXPECT_EQ(button->frame().size.width, 40) << "tool " << button->tag();
    // Annotating with the blue pen: the brush checked in blue, the style button showing blue.
    module->changeAnnotation(true);
    module->btnSet()->setEnabled(true);
    module->btnBrush()->setSelected(true);
    module->setBtnColor(4);
    module->brushBtnColor(4);
    const auto parts = drawnInRow("annotation_toolbar", buttons);
    ASSERT_EQ(parts.size(), buttons.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_GT(inkPixels(parts[i]), 150) << "tool " << i << " shows no picture";
    const UIColor blue{0, 0, 1, 1};
    EXPECT_TRUE(hasPixelOf(parts[0], blue));
    EXPECT_TRUE(hasPixelOf(parts[2], blue));
    EXPECT_FALSE(hasPixelOf(parts[1], blue));
    module->destroyItems();
}

}  // namespace sdk_kit_resources_test
