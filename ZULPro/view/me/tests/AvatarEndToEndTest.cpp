// The Me tab's avatar change against the loopback company over real sockets: the cropped
// picture goes to its web server, the path it answered is saved as alice's picture by the
// messaging server, and the store takes it.
#include <gtest/gtest.h>
#include <httplib.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "ZULPro/view/me/ImageCropViewController.h"
#include "ZULPro/view/me/MyDetailBoard_iPhone.h"
#include "ZULPro/view/me/tests/SignedInFixture.h"
#include "oskit/ui/UIImagePickerController.h"
#include "servers/web/CompanyPictureUploads.h"
#include "testing/messaging/CompanyPeer.h"

using namespace oskit::ui;

namespace {

constexpr const char* kAvatarOwner = "10001";

class AvatarEndToEnd : public SignedInFixture {
protected:
    void SetUp() override
    {
        SignedInFixture::SetUp();
        // The profile reads alice's row, which the organisation sync after the sign-in stores.
        ASSERT_TRUE(runUntil([] {
            const auto me = XJDataHelper::getUserByID(kAvatarOwner);
            return me && me->deptID() == "d110";
        }));
        LoginModel::sharedInstance()->setProfile_edit(MyDetailBoard_iPhone::avatarRight);
        show(oskit::board::Board::board<oskit::board::Board>());
        profile = push(oskit::board::Board::board<MyDetailBoard_iPhone>());
    }

    bool runUntil(const std::function<bool()>& done)
    {
        return pumpUntil([&] {
            advance(20);
            return done();
        });
    }

    // Alice's picture as the messaging server answers it to another user.
    std::string pictureOnTheServer()
    {
        testkit::CompanyPeer bob(company.host(), company.port());
        if (bob.signIn("bob", "demo", "loopback", "1").cmdStatus != 0) return "no sign-in";
        return bob.userDetail(kAvatarOwner, "PIC");
    }

    std::shared_ptr<MyDetailBoard_iPhone> profile;
};

TEST_F(AvatarEndToEnd, TheUploadedPicturesPathIsKeptByTheServerAndTheStore)
{
    UITestDriver::tap(*profile->avatarButton());
    ASSERT_TRUE(tapText("Select from album"));
    auto* picker = dynamic_cast<UIImagePickerController*>(topPresented());
    ASSERT_NE(picker, nullptr);
    picker->pickImage(albumPhoto());
    ASSERT_NE(dynamic_cast<ImageCropViewController*>(topPresented()), nullptr);
    ASSERT_TRUE(tapText("Choose"));

    ASSERT_TRUE(runUntil([&] { return profile->user()->pic().has_value(); }));
    const std::string path = *profile->user()->pic();
    // The path is the web server's own, and a picture is served behind it.
    ASSERT_EQ(path.rfind(CompanyPictureUploads::PICTURE_PREFIX, 0), 0u) << path;
    httplib::Client web("127.0.0.1", company.web().port());
    const auto served = web.Get(path.c_str());
    ASSERT_TRUE(served) << path;
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->get_header_value("Content-Type").rfind("image/", 0), 0u) << served->get_header_value("Content-Type");
    EXPECT_FALSE(served->body.empty());
    ASSERT_TRUE(runUntil([&] { return XJDataHelper::getUserByID(kAvatarOwner)->pic() == path; }));
    EXPECT_EQ(pictureOnTheServer(), path);
}

}  // namespace
