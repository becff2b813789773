// The list's own pictures, drawn into a bundle as the build draws them: each at twice its size,
// every picture the list, its rows and its menu ask for is there, and the screen shows it where
// the layout puts it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "IMSDK/model/XJConversation.h"
#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/message/ChatCell_iPhone.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "ZULPro/view/message/tests/MessageListFixture.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIPopupMenu.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using namespace screen_pixels;
using oskit::ui::CGRect;
using oskit::ui::UIImage;

TEST(MessageResources, EveryPictureIsDrawnAtTwiceItsSizeAndAFolderThatCannotBeMadeFails)
{
    const auto bundle = std::filesystem::path(testing::TempDir()) / "message_bundle";
    ASSERT_TRUE(MessageResources::writeInto(bundle));
    for (const auto& [name, picture] : MessageResources::pictures()) {
        const auto drawn = UIImage::imageWithContentsOfFile((bundle / (name + "@2x.png")).string());
        ASSERT_NE(drawn, nullptr) << name;
        EXPECT_EQ(drawn->scale(), 2) << name;
        EXPECT_EQ(drawn->size().width, picture.size.width) << name;
        EXPECT_EQ(drawn->size().height, picture.size.height) << name;
        EXPECT_GT(opaquePixels(*drawn), drawn->pixelWidth() * drawn->pixelHeight() / 8) << name << " is nearly empty";
    }
    EXPECT_FALSE(MessageResources::writeInto("/proc/no_such_folder/bundle"));
}

// The list on a bundle holding the drawn pictures alone; every name asked for and not found is
// kept.
class MessageListPicturesTest : public MessageListFixture {
protected:
    void SetUp() override
    {
        MessageListFixture::SetUp();
        ASSERT_TRUE(MessageResources::writeInto(bundle));
        UIImage::setResourceLocator([this](const std::string& name) -> std::optional<std::string> {
            const auto file = bundle / (name + "@2x.png");
            if (oskit::FileManager::exists(file)) return file.string();
            missing.push_back(name);
            return std::nullopt;
        });
    }

    void TearDown() override
    {
        UIImage::setResourceLocator(nullptr);
        MessageListFixture::TearDown();
    }

    CGRect onScreen(const oskit::ui::UIView& view) const { return view.convertRect_toView(view.bounds(), nullptr); }

    const std::filesystem::path bundle = oskit::AppFolders::home() / "Bundle";
    std::vector<std::string> missing;
};

TEST_F(MessageListPicturesTest, TheEmptyListShowsItsTipPictureAtTheSizeItsLayoutGives)
{
    auto board = showList();
    const auto screen = drawScreen("empty-list-picture");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("empty_list_picture"));
    ASSERT_NE(screen, nullptr);
    std::shared_ptr<oskit::ui::UIImageView> tip;
    for (const auto& view : board->tableView()->tableFooterView()->subviews())
        if (auto image = std::dynamic_pointer_cast<oskit::ui::UIImageView>(view)) tip = image;
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->image(), nullptr);
    const auto& drawn = MessageResources::pictures().at("nomessage_tip");
    EXPECT_EQ(tip->frame().size.width, drawn.size.width);
    EXPECT_EQ(tip->frame().size.height, drawn.size.height);
    EXPECT_EQ(pixelsDifferingOnScreen(*screen, onScreen(*tip), *tip->image()), 0);
    EXPECT_THAT(missing, testing::IsEmpty());
}

TEST_F(MessageListPicturesTest, EachRowKindShowsItsOwnPictureAsLargeAsTheAvatar)
{
    struct Case {
        const char* type;
        const char* id;
        const char* name;
        const char* picture;
    };
    auto cell = oskit::board::BoardCell::cell<ChatCell_iPhone>(CGRect{0, 0, 375, 66});
    for (const Case& c : {Case{"11", "g1", "Team", "chat_group"}, Case{"8", "t1", "Talk", "chat_talk_group"},
                          Case{"1", "mass_id", "", "chat_mass"}, Case{"102", "avmeeting_id", "", "chat_meeting"},
                          Case{"103", "boradcast_id", "", "chat_live"}, Case{"101", "friendinvited_id", "", "chat_friend"},
                          Case{"0", "u1", "me", "chat_pc"}, Case{"3", "app:1", "not xml", "chat_bulletin"}}) {
        auto conversation = std::make_shared<XJConversation>();
        conversation->setID(c.id);
        conversation->setName(c.name);
        conversation->setType(c.type);
        cell->setData(conversation);
        const auto avatar = cell->icon()->imageForState(oskit::ui::UIControlStateNormal);
        ASSERT_NE(avatar, nullptr) << c.picture;
        const auto expected = UIImage::imageNamed(c.picture);
        ASSERT_NE(expected, nullptr) << c.picture;
        EXPECT_TRUE(samePicture(*avatar, *expected)) << c.type << " shows " << c.picture;
        EXPECT_EQ(avatar->size().width, cell->icon()->frame().size.width) << c.picture;
        EXPECT_EQ(avatar->size().height, cell->icon()->frame().size.height) << c.picture;
        EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*cell, std::string("row_") + c.picture));
    }
    advance(10);  // the invitation rows' badges
    EXPECT_THAT(missing, testing::IsEmpty());
}

TEST_F(MessageListPicturesTest, AGroupRowShowsTheGroupPictureOnTheScreen)
{
    XJDataHelper::createRecentByGroup(*storeGroup("g1", "Team", 0));
    auto board = showList();
    board->reloadView();
    const auto screen = drawScreen("group-row-picture");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_row_picture"));
    ASSERT_NE(screen, nullptr);
    const auto row = board->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(row, nullptr);
    const auto cell = std::dynamic_pointer_cast<ChatCell_iPhone>(row->contentView()->viewWithTag(100));
    ASSERT_NE(cell, nullptr);
    const auto group = UIImage::imageNamed("chat_group");
    ASSERT_NE(group, nullptr);
    const CGRect avatar = onScreen(*cell->icon()->imageView());
    EXPECT_EQ(pixelsDifferingOnScreen(*screen, avatar, *group), 0);
    EXPECT_GT(pixelsDifferingOnScreen(*screen, avatar.offsetBy(0, 66), *group), opaquePixels(*group) / 2)
        << "below the only row there is no group picture";
    EXPECT_THAT(missing, testing::IsEmpty());
}

TEST_F(MessageListPicturesTest, EveryItemOfThePlusMenuShowsItsIcon)
{
    LoginModel::sharedInstance()->loginInfo()->setCFlag(0x400);
    auto board = showList();
    board->rightClick();
    const auto menu = oskit::ui::UIPopupMenu::menuInView(*board->view());
    ASSERT_NE(menu, nullptr);
    const auto screen = drawScreen("plus-menu-pictures");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("plus_menu_pictures"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(menu->box()->subviews().size(), 5u);
    for (const auto& view : menu->box()->subviews()) {
        const auto row = std::dynamic_pointer_cast<oskit::ui::UIButton>(view);
        ASSERT_NE(row, nullptr);
        const auto icon = row->imageForState(oskit::ui::UIControlStateNormal);
        ASSERT_NE(icon, nullptr) << row->currentTitle();
        EXPECT_LE(icon->size().height, oskit::ui::UIPopupMenu::kRowHeight);
        EXPECT_EQ(pixelsDifferingOnScreen(*screen, onScreen(*row->imageView()), *icon), 0)
            << row->currentTitle();
    }
    EXPECT_THAT(missing, testing::IsEmpty());
}

}  // namespace
