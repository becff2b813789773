// The file row: a folder shows no size and a name of two lines' height, a file without creator
// shows neither "from" nor a creator, a kind without its own picture gets the unknown one, and a
// thumbnail address is loaded from the company's web server in place of the type icon.
#include <gtest/gtest.h>

#include <fstream>

#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/Collection/FileCell_iPhone.h"
#include "ZULPro/view/message/attach/FileTypeIcon.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/LocalHttpServer.h"

namespace {

using namespace oskit::ui;

// The rows are built by hand and added straight to a board's view, with no table around them, so a
// test can set one record and read the labels, frames and picture back at once.
class FileRowTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        signInAs("10001");
        auto info = LoginModel::sharedInstance()->loginInfo();
        // XJIM gets the login made by signInAs as well, because the thumbnail test puts its web
        // server address on the login it reads from there.
        XJIM::getInstance().setLoginInfo(info);
    }

    void TearDown() override
    {
        // XJIM is a shared instance that outlives the test, so the login is taken out again to
        // keep it from reaching the next one.
        XJIM::getInstance().setLoginInfo(nullptr);
        server.stop();
        ContactsBoardFixture::TearDown();
    }

    // Layout is forced after setData because the tests compare label frames right away. The height
    // of 68 equals GroupResourceBoard_iPhone::ROW_HEIGHT.
    std::shared_ptr<FileCell_iPhone> rowFor(const FileInfoModel& file)
    {
        auto row = std::make_shared<FileCell_iPhone>(CGRect{0, 0, 375, 68});
        first->view()->addSubview(row);
        row->setData(file);
        row->layoutIfNeeded();
        return row;
    }

    static FileInfoModel file(const std::string& name, std::uint64_t size, const std::string& creator = {})
    {
        FileInfoModel model;
        model.fileName = name;
        model.fileSize = size;
        model.create_user_name = creator;
        return model;
    }

    testkit::LocalHttpServer server;
};

TEST_F(FileRowTest, FoldersFilesWithoutCreatorAndUnknownKinds)
{
    auto folderRecord = file("docs", 0, "Alice Archer");
    folderRecord.isDirectory = true;
    auto folder = rowFor(folderRecord);
    EXPECT_TRUE(folder->sizeLabel()->isHidden());
    EXPECT_DOUBLE_EQ(folder->nameLabel()->frame().size.height, 44);
    ASSERT_TRUE(folder->iconView()->image());
    EXPECT_TRUE(screen_pixels::samePicture(*folder->iconView()->image(), *FileTypeIcon::folderIcon()));

    // 1536 / 1024 = 1.5, shown with two decimals as "1.50KB"; the 1048576 used further down is
    // 1024 * 1024, shown as "1.00M".
    auto plain = rowFor(file("notes.weird", 1536));
    EXPECT_FALSE(plain->sizeLabel()->isHidden());
    EXPECT_EQ(plain->sizeLabel()->text(), "1.50KB");
    EXPECT_TRUE(plain->fromLabel()->isHidden());
    EXPECT_EQ(plain->creatorLabel()->text(), "");
    EXPECT_DOUBLE_EQ(plain->nameLabel()->frame().size.height, 22);
    ASSERT_TRUE(plain->iconView()->image());
    // The icon is compared with that of another name with the same ending, so the part before the
    // dot must not matter.
    EXPECT_TRUE(screen_pixels::samePicture(*plain->iconView()->image(), *FileTypeIcon::iconForName("x.weird")));

    // A new record on the same row drops what the earlier one showed.
    plain->setData(file("b.txt", 1048576, "Bob Baker"));
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->sizeLabel()->text(), "1.00M");
    EXPECT_FALSE(plain->fromLabel()->isHidden());
    EXPECT_EQ(plain->creatorLabel()->text(), "Bob Baker");
    EXPECT_TRUE(plain->checkMark()->isHidden());
}

TEST_F(FileRowTest, AThumbnailComesFromTheWebServerInPlaceOfTheTypeIcon)
{
    // The picture is 20 wide so that the wait below can tell the loaded thumbnail from the type
    // icon by its width.
    auto dot = UIImage::imageWithColor(UIColor::colorWithRGBHex(0x3366CC), {20, 20});
    const auto png = oskit::AppFolders::home() / "thumb.png";
    ASSERT_TRUE(UIViewRenderer::writePNG(*dot, png.string()));
    std::string asked;
    server.routes().Get(R"(/thumbs/(.*))", [&, png](const httplib::Request& request, httplib::Response& response) {
        // The target is the request line's address before decoding, so the space in the name is
        // still visible as %20 in the check below.
        asked = request.target;
        std::ifstream in(png, std::ios::binary);
        response.set_content(std::string(std::istreambuf_iterator<char>(in), {}), "image/png");
    });
    server.start();
    // This address takes the place of "[webserver]" in the record's thumb_pic, so it has to be set
    // before the row gets its data.
    XJIM::getInstance().loginInfo()->setWebserver(server.baseUrl());

    auto record = file("chart one.xlsx", 10);
    record.thumb_pic = "[webserver]/thumbs/chart one.png";
    auto row = rowFor(record);
    ASSERT_TRUE(pumpUntil([&] { return row->iconView()->image() && row->iconView()->image()->size().width == 20; }));
    EXPECT_EQ(asked, "/thumbs/chart%20one.png");

    // Without an extension the thumbnail is not used.
    auto bare = rowFor([&] {
        auto r = file("README", 10);
        r.thumb_pic = "[webserver]/thumbs/readme.png";
        return r;
    }());
    // The icon is checked after some time has passed, so a thumbnail that replaced it in the
    // meantime would fail the comparison.
    advance(100);
    ASSERT_TRUE(bare->iconView()->image());
    EXPECT_TRUE(screen_pixels::samePicture(*bare->iconView()->image(), *FileTypeIcon::iconForName("README")));
}

}  // namespace
