// The group screens drawn and driven without a messaging server: the picture chooser and its
// tiles, the creation board's checks and its picture upload to a test web server, and the
// limits of the text editors. Their answers from a server are in GroupEndToEndTest.
#include <gtest/gtest.h>

#include <mutex>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/group/CreateGroupNameBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupDescSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupImageSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupNameSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupNickNameSettingBoard_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/device/PhotoAlbum.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UIKeyboard.h"
#include "oskit/ui/UITipsView.h"
#include "testing/LocalHttpServer.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UIImage;
using oskit::ui::UITestDriver;
using Chooser = GroupImageSettingBoard_iPhone;

// Adds to the contacts fixture what the picture chooser needs, a way to open it and a place for
// its answer, and a group for the text editors.
class GroupScreensTest : public ContactsBoardFixture {
protected:
    // Sets the chooser up as an opener would: name and picture give the current choice, and either
    // may be missing. Both and the block are set before the board is shown.
    std::shared_ptr<Chooser> openChooser(std::optional<std::string> name, std::shared_ptr<UIImage> image)
    {
        auto chooser = oskit::board::Board::board<Chooser>();
        chooser->setSelectedImageName(std::move(name));
        chooser->setSelectedImage(std::move(image));
        chooser->setOkBlock([this](const Chooser::Choice& choice) { chosen = choice; });
        show(chooser);
        return chooser;
    }

    // A group that is not put into the store, enough for editors that are given their group
    // directly.
    static std::shared_ptr<XJGroup> team()
    {
        auto group = std::make_shared<XJGroup>();
        group->setID("g1");
        group->setName("Team");
        group->setType(XJGroup::TYPE_PROGROUP());
        return group;
    }

    // Empty until "OK" is tapped for the first time, then either the name of a built-in picture or
    // a picture. It keeps the earlier answer while another chooser is open.
    std::optional<Chooser::Choice> chosen;
};

TEST_F(GroupScreensTest, TheChooserReturnsItsDefaultTheGivenPictureOrTheLastChoice)
{
    // Neither a name nor a picture: the built-in "chat_group".
    auto chooser = openChooser(std::nullopt, nullptr);
    // The eight entries include one at index 0 that is no numbered picture, so entry 3 is
    // "group_image3" and the tiles can be counted the same way.
    EXPECT_EQ(chooser->imageList().size(), 8u);
    EXPECT_EQ(chooser->imageList()[3], "group_image3");
    ASSERT_TRUE(tapText("OK"));
    advance(500);
    // chosen is tested first, since looking into an empty optional is not allowed.
    ASSERT_TRUE(chosen && std::holds_alternative<std::string>(*chosen));
    EXPECT_EQ(std::get<std::string>(*chosen), "chat_group");
    EXPECT_EQ(top(), first.get());

    // A picture given: that picture.
    const auto photo = UIImage::imageWithColor(oskit::ui::UIColor::redColor(), {40, 40});
    openChooser(std::nullopt, photo);
    ASSERT_TRUE(tapText("OK"));
    advance(500);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<UIImage>>(*chosen));
    // Compares pointers: the chooser gives back the very picture it was given, not a copy.
    EXPECT_EQ(std::get<std::shared_ptr<UIImage>>(*chosen), photo);

    // The second built-in picture, then a photo from the camera: the photo, and no tile ringed.
    chooser = openChooser(std::nullopt, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*chooser->tiles()[2]));
    EXPECT_EQ(chooser->selectedImageName(), "group_image2");
    EXPECT_EQ(chooser->tiles()[2]->layer().borderWidth, 2);
    const auto screen = drawScreen("group_picture_chooser");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_picture_chooser"));
    // The ring of the chosen tile, on its left edge.
    const auto tile = chooser->tiles()[2]->convertRect_toView(chooser->tiles()[2]->bounds(), nullptr);
    // The border is 2 wide and lies inside the tile, so a point 1 in from the left edge is in the
    // middle of the ring, and half the height keeps clear of the corners.
    EXPECT_TRUE(screen_pixels::sameColour(screen_pixels::colourAt(*screen, {tile.minX() + 1, tile.midY()}),
                                          oskit::ui::UIColor::colorWithRGBHex(0x47D5FA)));

    // Tile 0 chooses nothing by itself: it opens a sheet that offers the camera and the album.
    ASSERT_TRUE(UITestDriver::tap(*chooser->tiles()[0]));
    answer("Camera");
    // The camera is presented over the stack and not pushed onto it, so it is found through
    // presentedViewController and not through top().
    auto* picker = dynamic_cast<oskit::ui::UIImagePickerController*>(stack->presentedViewController().get());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->mediaTypes(), std::vector<std::string>{oskit::ui::UIImagePickerController::kUTTypeImage})
        << "a group picture is a still picture";
    picker->pickImage(UIImage::imageWithColor(oskit::ui::UIColor::blueColor(), {300, 300}));
    advance(500);
    // A name and a picture exclude each other. If "group_image2" stayed, it would be unclear which
    // of the two "OK" should return.
    EXPECT_EQ(chooser->selectedImageName(), std::nullopt);
    for (const auto& each : chooser->tiles()) EXPECT_EQ(each->layer().borderWidth, 0);
    ASSERT_TRUE(tapText("OK"));
    advance(500);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<UIImage>>(*chosen));
    EXPECT_NE(std::get<std::shared_ptr<UIImage>>(*chosen), nullptr);
}

TEST_F(GroupScreensTest, TheTilesSpreadEvenlyOverTheScreenWidth)
{
    // Four tiles make a row with five equal gaps around and between them. Tiles of 70 fit both
    // widths: 4 * 70 + 5 * 8 = 320 and 4 * 70 + 5 * 19 = 375.
    for (const auto& [width, gap] : {std::pair{320.0, 8.0}, std::pair{375.0, 19.0}}) {
        // The size must be set before the window is made. The window and the stack from SetUp
        // belong to the old size, so both are built again for each width.
        oskit::ui::UIScreen::mainScreen().setSize({width, 667}, 2);
        window = std::make_shared<oskit::ui::UIWindow>();
        window->makeKeyAndVisible();
        // The fixture's first is replaced along with the stack, so that it goes on naming the
        // board at the bottom.
        stack = oskit::board::BoardStack::stackWithFirstBoard(first = oskit::board::Board::board());
        window->setRootViewController(stack);
        auto chooser = openChooser("group_image1", nullptr);
        const auto& tiles = chooser->tiles();
        EXPECT_DOUBLE_EQ(tiles[0]->frame().origin.x, gap) << width;
        // The second tile comes after two gaps and one tile: 2 * 8 + 70 = 86 on the narrow screen.
        EXPECT_DOUBLE_EQ(tiles[1]->frame().origin.x, 2 * gap + Chooser::TILE) << width;
        // Tile 4 begins the second row, so this is the distance between rows; it uses the same gap
        // as the columns.
        EXPECT_DOUBLE_EQ(tiles[4]->frame().origin.y - tiles[0]->frame().origin.y, gap + Chooser::TILE) << width;
        EXPECT_EQ(tiles[1]->layer().borderWidth, 2) << "the opener's choice is ringed";
        drawScreen("group_picture_chooser_" + std::to_string(static_cast<int>(width)));
    }
}

TEST_F(GroupScreensTest, TheCreationBoardChecksTheNameBeforeThePicker)
{
    auto board = oskit::board::Board::board<CreateGroupNameBoard_iPhone>();
    show(board);
    EXPECT_EQ(board->title(), "Edit group profile");
    EXPECT_EQ(board->nameField()->placeholder(), "Group name (1-20 characters)");
    drawScreen("group_create");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_create"));

    // The name is still empty, which breaks the same 1-20 rule as one that is too long and so
    // gives the same tip.
    board->next();
    EXPECT_EQ(tipOn(*board), "Group name length exceeds limits");
    // The field takes 20 units and no more; a character of two units does not fit in one.
    typeInto(*board->nameField(), std::string(19, 'a') + "\xF0\x9F\x98\x80");
    // The emoji counts as two UTF-16 units, and 19 + 2 = 21 is over the limit, so it is dropped
    // whole. One unit stays free, which the b typed next takes; the c finds none left.
    EXPECT_EQ(board->nameField()->text(), std::string(19, 'a'));
    ASSERT_TRUE(UITestDriver::typeText("bc"));
    EXPECT_EQ(board->nameField()->text(), std::string(19, 'a') + "b");
    // Set directly and short enough for the limit, so the emoji is the one thing next() can object
    // to.
    board->nameField()->setText("Crew \xF0\x9F\x98\x80");
    board->next();
    EXPECT_EQ(tipOn(*board), "Your input shouldn't contain Emoji");
    EXPECT_EQ(top(), board.get());

    board->nameField()->setText("   ");
    board->next();
    // The keyboard is up from the typing above. It is checked before the clock moves, because it
    // must be gone when the slide begins and not when it ends.
    EXPECT_FALSE(oskit::ui::UIKeyboard::isVisible()) << "the keyboard goes down before the picker slides in";
    advance(500);
    EXPECT_NE(dynamic_cast<XJOrganizationsBoard_iPhone*>(top()), nullptr) << "blanks are a name";
}

TEST_F(GroupScreensTest, ABuiltInPictureIsUploadedUnderItsNameBeforeTheGroupIsCreated)
{
    struct Upload {
        std::string fileName, contentType, uid;
        std::size_t bytes = 0;
    };
    std::mutex mutex;  // the server answers on a thread of its own
    std::vector<Upload> uploads;
    // Read by the handler on the server's thread, so a test may change it only while holding the
    // mutex. The mutex, the list and the reply are declared before the server, so they outlive the
    // handler that refers to them.
    std::string reply = R"({"err_code":"0","data":"/pic/g.png"})";
    testkit::LocalHttpServer server;
    server.routes().Post("/api/common/upload.html", [&](const httplib::Request& request, httplib::Response& answer) {
        std::lock_guard lock(mutex);
        const auto& file = request.get_file_value("file");
        uploads.push_back({file.filename, file.content_type, request.get_file_value("uid").content, file.content.size()});
        answer.set_content(reply, "application/json");
    });
    server.start();
    // Done after the start, when the server's address is known; the board takes the address for
    // its upload from the login data.
    LoginModel::sharedInstance()->loginInfo()->setWebserver(server.baseUrl());

    auto board = oskit::board::Board::board<CreateGroupNameBoard_iPhone>();
    show(board);
    board->nameField()->setText("Crew");
    // Without a picture nothing goes to the web server; offline the creation cannot be sent.
    board->membersChosen({"u2"});
    // The signed-in user u1 is added behind the members chosen, although the picker handed over u2
    // alone.
    EXPECT_EQ(board->selectedUsers(), (std::vector<std::string>{"u2", "u1"}));
    EXPECT_EQ(tipOn(*board), "Please check your network");
    EXPECT_FALSE(board->isCreating());

    board->chooseIcon();
    advance(500);
    auto* chooser = dynamic_cast<Chooser*>(top());
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*chooser->tiles()[3]));
    ASSERT_TRUE(tapText("OK"));
    advance(500);
    EXPECT_EQ(board->selectedImageName(), "group_image3");
    ASSERT_NE(board->icon()->currentImage(), nullptr);
    drawScreen("group_create_with_picture");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_create_with_picture"));

    board->membersChosen({"u2"});
    // The upload runs against a real server on another thread, so the test pumps until the answer
    // comes. Both conditions are needed: a tip alone could be one that is shown while the creation
    // still runs.
    ASSERT_TRUE(pumpUntil([&] { return !tipOn(*board).empty() && !board->isCreating(); }));
    // Copies the list under the lock, so the checks below need not hold it while the server's
    // thread may still be at work.
    const auto seen = [&] {
        std::lock_guard lock(mutex);
        return uploads;
    }();
    // One upload after two attempts: the first, without a picture, sent nothing to the web server.
    ASSERT_EQ(seen.size(), 1u);
    // A built-in picture goes under its bare name, without an extension, and the uid sent with it
    // is that of the signed-in user.
    EXPECT_EQ(seen[0].fileName, "group_image3");
    EXPECT_EQ(seen[0].contentType, "image/jpeg");
    EXPECT_EQ(seen[0].uid, "u1");
    EXPECT_GT(seen[0].bytes, 0u);
    EXPECT_EQ(tipOn(*board), "Please check your network") << "the path came back, the creation was tried";

    // A photo goes as "Picture_<local time>.png".
    board->chooseIcon();
    advance(500);
    chooser = dynamic_cast<Chooser*>(top());
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*chooser->tiles()[0]));
    answer("Select from album");
    auto* picker = dynamic_cast<oskit::ui::UIImagePickerController*>(stack->presentedViewController().get());
    ASSERT_NE(picker, nullptr);
    picker->pickImage(UIImage::imageWithColor(oskit::ui::UIColor::blueColor(), {200, 200}));
    advance(500);
    ASSERT_TRUE(tapText("OK"));
    advance(500);
    EXPECT_EQ(board->selectedImageName(), std::nullopt);
    // The tip about the network from the last attempt would otherwise end the wait below before
    // the new upload is done.
    board->dismissTips();
    board->membersChosen({"u2"});
    ASSERT_TRUE(pumpUntil([&] { return !tipOn(*board).empty() && !board->isCreating(); }));
    const auto photoName = [&] {
        std::lock_guard lock(mutex);
        return uploads.back().fileName;
    }();
    // The pattern goes down to the millisecond and the expected name is built after the upload, so
    // the two are equal only if this clock stood still in between.
    EXPECT_EQ(photoName, "Picture_" + ZODUtility::stringFromDate_formart(oskit::Clock::current()->wallSeconds(),
                                                                         "yyyyMMddHHmmssSSS") + ".png");

    // The first reply carries a message of its own, which is shown as it is. The second cannot be
    // parsed, so the board falls back on a fixed text. The error code is a number here, while the
    // good reply above had it as a string.
    const struct {
        std::string reply;
        std::string tip;
    } refusals[] = {
        {R"({"err_code":5,"err_msg":"Too big"})", "Too big"},
        {"not json", "Image server error!"},
    };
    for (const auto& refusal : refusals) {
        {
            // The lock ends with this block. If it were held while pumping, the handler could not
            // take it and the upload would never be answered.
            std::lock_guard lock(mutex);
            reply = refusal.reply;
        }
        board->dismissTips();
        // The photo is still the chosen picture, so each attempt uploads again and gets the new
        // reply.
        board->membersChosen({"u2"});
        ASSERT_TRUE(pumpUntil([&] { return !tipOn(*board).empty() && !board->isCreating(); })) << refusal.reply;
        EXPECT_EQ(tipOn(*board), refusal.tip);
        EXPECT_TRUE(board->nextButton()->isEnabled()) << "Next can be used again";
    }
}

TEST_F(GroupScreensTest, TheNameEditorSavesOnlyAChangeAndOnlyForWhoMayEdit)
{
    auto group = team();
    auto name = oskit::board::Board::board<GroupNameSettingBoard_iPhone>();
    name->setGroup(group);
    name->setCanEdit(true);
    show(name);
    EXPECT_EQ(name->title(), "Group name");
    EXPECT_FALSE(name->isSaveEnabled()) << "the same name";
    // The name goes from "Team" to "Teams" and back. Saving follows the comparison with the stored
    // name, not whether the field was touched.
    typeInto(*name->groupNameField(), "s");
    EXPECT_TRUE(name->isSaveEnabled());
    UITestDriver::deleteBackward();
    EXPECT_FALSE(name->isSaveEnabled());
    drawScreen("group_name_editor");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_name_editor"));
    stack->popToBoard_animated(first.get(), false);

    // setCanEdit is left out, so this is the editor's default: the name can be read, the field is
    // disabled and there is no save button at all.
    auto readOnly = oskit::board::Board::board<GroupNameSettingBoard_iPhone>();
    readOnly->setGroup(group);
    show(readOnly);
    EXPECT_FALSE(readOnly->groupNameField()->isEnabled());
    EXPECT_EQ(readOnly->navigationItem()->rightBarButtonItem(), nullptr);
    stack->popToBoard_animated(first.get(), false);

    // The group object is shared, so its type is changed before the third editor is shown; the
    // title depends on it.
    group->setType(XJGroup::TYPE_TALK());
    auto discussion = oskit::board::Board::board<GroupNameSettingBoard_iPhone>();
    discussion->setGroup(group);
    discussion->setCanEdit(true);
    show(discussion);
    EXPECT_EQ(discussion->title(), "Discussion name");
}

TEST_F(GroupScreensTest, TheDescriptionIsCutAt200UnitsWithoutSplittingACharacter)
{
    auto group = team();
    // Longer than the limit of 200, as a stored description may be. Showing it must not cut it;
    // the limit applies from the first edit.
    group->setDesc(std::string(230, 'x'));
    auto desc = oskit::board::Board::board<GroupDescSettingBoard_iPhone>();
    desc->setGroup(group);
    desc->setCanEdit(true);
    show(desc);
    EXPECT_EQ(desc->tip()->text(), "230/200") << "as stored until the first edit";
    EXPECT_TRUE(desc->isSaveEnabled());

    // Emptied first, so the typed text alone meets the limit: of 250 characters the first 200
    // stay.
    desc->desc()->setText("");
    typeInto(*desc->desc(), std::string(250, 'y'));
    EXPECT_EQ(desc->desc()->text(), std::string(200, 'y'));
    EXPECT_EQ(desc->tip()->text(), "200/200");

    // One unit is left and the emoji needs two: 199 + 2 = 201. Cutting at 200 would keep half of a
    // surrogate pair, so the whole character goes and the counter stays at 199.
    desc->desc()->setText(std::string(199, 'z'));
    typeInto(*desc->desc(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(desc->desc()->text(), std::string(199, 'z')) << "half a character is not kept";
    EXPECT_EQ(desc->tip()->text(), "199/200");
    drawScreen("group_description_editor");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_description_editor"));
}

TEST_F(GroupScreensTest, TheNicknameEditorNeedsANewNonEmptyNickname)
{
    auto me = storeUser("u1", "Una");
    // extData1 holds the nickname in the group. The field must start with it and not with the
    // user's name, "Una".
    me->setExtData1("Boss");
    auto nick = oskit::board::Board::board<GroupNickNameSettingBoard_iPhone>();
    nick->setGroup(team());
    nick->setMember(me);
    nick->setCanEdit(true);
    show(nick);
    EXPECT_EQ(nick->title(), "Group nickname");
    EXPECT_EQ(nick->nickNameField()->text(), "Boss");
    EXPECT_FALSE(nick->isSaveEnabled());
    ASSERT_TRUE(UITestDriver::tap(*nick->nickNameField()));
    // Four deletions take away "Boss" letter by letter. The empty text differs from the stored
    // nickname, so it is the rule against empty ones that keeps saving off.
    for (int n = 0; n < 4; ++n) UITestDriver::deleteBackward();
    EXPECT_FALSE(nick->isSaveEnabled()) << "an empty nickname cannot be sent";
    ASSERT_TRUE(UITestDriver::typeText(std::string(25, 'n')));
    // Of the 25 letters typed 20 stay. The length is counted in UTF-16 units, as in the group name
    // field, and not in bytes.
    EXPECT_EQ(oskit::Utf16Text::length(nick->nickNameField()->text()), 20u);
    EXPECT_TRUE(nick->isSaveEnabled());
    drawScreen("group_nickname_editor");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_nickname_editor"));
}

}  // namespace
