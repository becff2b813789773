/*
 * Drives an avatar change from the tap on the profile's avatar button, through the album picker
 * and the cropper, to a form post on an HTTP server run by the test. The server's handler copies
 * the form under a mutex and raises an atomic count last; the test polls that count, then checks
 * the form, the saved picture path and the tip on the profile. What the server answers is held in
 * two strings that a test changes before it picks a photo. The last tests need no screen: they
 * hand built responses straight to the reply reader.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/view/me/AvatarUpload.h"
#include "ZULPro/view/me/ImageCropViewController.h"
#include "ZULPro/view/me/MyDetailBoard_iPhone.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UITipsView.h"
#include "testing/LocalHttpServer.h"

using namespace oskit::ui;

namespace {

// What the web server received with one upload.
struct Received {
    // Form fields by name. A field the post lacked still gets an entry, with empty text, so a
    // comparison of the whole map shows it.
    std::map<std::string, std::string> fields;
    std::string fileName;
    std::string fileType;
    std::string fileBytes;
};

class AvatarChange : public MeScreenFixture {
protected:
    // The route is in place before the server starts, and the login info gets the server's address
    // before the profile opens, so an upload finds both ready.
    void SetUp() override
    {
        MeScreenFixture::SetUp();
        storeUser("u1", "Wang Wei");
        server.routes().Post("/api/common/upload.html", [this](const httplib::Request& request, httplib::Response& reply) {
            // The handler runs on a server thread while the test thread pumps the screen, so the
            // received form is written under the lock.
            std::lock_guard lock(mutex);
            for (const char* name : {"ssid", "uid", "uname", "app_id", "authen"})
                received.fields[name] = request.get_file_value(name).content;
            const auto& file = request.get_file_value("file");
            received.fileName = file.filename;
            received.fileType = file.content_type;
            received.fileBytes = file.content;
            reply.set_content(answer, answerType);
            // Raised last: whoever sees a count above zero finds the whole form already stored.
            ++uploads;
        });
        server.start();
        auto info = LoginModel::sharedInstance()->loginInfo();
        info->setWebserver(server.baseUrl());
        info->setAppid("zulpro");
        info->setAuthen("token-1");
        // With this right the avatar button offers the album; without it the button only shows an
        // alert.
        LoginModel::sharedInstance()->setProfile_edit(MyDetailBoard_iPhone::avatarRight);
        // A plain board serves as the root, because push() needs the stack that show() makes.
        show(oskit::board::Board::board<oskit::board::Board>());
        profile = push(oskit::board::Board::board<MyDetailBoard_iPhone>());
    }

    void TearDown() override
    {
        // The server stops first, so that no request is handled while the screen is taken down.
        server.stop();
        MeScreenFixture::TearDown();
    }

    // Picks a photo from the album and crops it; waits for the upload's answer.
    void pickAndCrop()
    {
        UITestDriver::tap(*profile->avatarButton());
        ASSERT_TRUE(tapText("Select from album"));
        // The cast gives null if something other than the picker is on top, which the next check
        // reports.
        auto* picker = dynamic_cast<UIImagePickerController*>(topPresented());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->navigationBar()->barTintColor()->rgbHex(), 0x1B6ACDu);
        picker->pickImage(albumPhoto());
        ASSERT_NE(dynamic_cast<ImageCropViewController*>(topPresented()), nullptr);
        ASSERT_TRUE(tapText("Choose"));
        // The count alone is not enough: it rises before the reply is back on the screen. The
        // upload is over once the loading tip has gone or another tip has taken its place.
        ASSERT_TRUE(pumpUntil([&] {
            auto tip = UITipsView::currentInView(*profile->view());
            return uploads > 0 && (!tip || tip->kind() != oskit::ui::UITipsKind::loading);
        }));
    }

    // The text of the tip now on the profile, or empty text when there is none.
    std::string tipText()
    {
        auto tip = UITipsView::currentInView(*profile->view());
        return tip ? tip->displayedText() : "";
    }

    testkit::LocalHttpServer server;
    std::mutex mutex;
    Received received;
    // The handler reads the answer and its type on its own thread, so a test sets them before
    // pickAndCrop().
    std::string answer = R"({"err_code": 0, "data": "/upload/avatar/u1.jpg"})";
    std::string answerType = "application/json";
    std::atomic<int> uploads{0};
    std::shared_ptr<MyDetailBoard_iPhone> profile;
};

TEST_F(AvatarChange, ACroppedPictureIsPostedAsAFormAndItsPathSaved)
{
    pickAndCrop();
    // The handler may still be leaving its locked block when the count is seen, so the form is
    // read under the same lock.
    std::lock_guard lock(mutex);
    // The name sent is the account name "zhangsan", not the displayed "Wang Wei".
    EXPECT_EQ(received.fields, (std::map<std::string, std::string>{
                                   {"ssid", "S1"}, {"uid", "u1"}, {"uname", "zhangsan"}, {"app_id", "zulpro"}, {"authen", "token-1"}}));
    EXPECT_EQ(received.fileType, "image/jpeg");
    EXPECT_EQ(received.fileName.rfind("Avatar_", 0), 0u);
    // Seven characters of prefix, 17 digits and ".jpg" make 28. Only prefix and length are
    // compared, since the digits may differ from run to run.
    EXPECT_EQ(received.fileName.size(), std::string("Avatar_20260101000000000.jpg").size());
    const auto sent = UIImage::imageWithData(UIImage::Bytes(received.fileBytes.begin(), received.fileBytes.end()));
    ASSERT_TRUE(sent);
    // The album photo is 300 by 200 pixels, so the size sent is set by the crop and not by the
    // photo.
    EXPECT_EQ(sent->pixelWidth(), 400);
    EXPECT_EQ(sent->pixelHeight(), 400);
    EXPECT_EQ(profile->user()->pic(), "/upload/avatar/u1.jpg");
    EXPECT_EQ(tipText(), "Please check your network");  // the record cannot go out offline, and says so
}

TEST_F(AvatarChange, ARefusedUploadShowsTheServersMessageAndKeepsThePicture)
{
    // The code is text here and a number in the default answer; both forms have to be understood.
    answer = R"({"err_code": "1", "err_msg": "File too large"})";
    pickAndCrop();
    EXPECT_EQ(tipText(), "File too large");
    EXPECT_FALSE(profile->user()->pic().has_value());
}

TEST_F(AvatarChange, AnAnswerThatIsNotJsonIsAFailedUpload)
{
    // The body stays the accepting default, so the content type alone makes this upload fail.
    answerType = "text/html";
    pickAndCrop();
    EXPECT_EQ(tipText(), "Upload failed");
    EXPECT_FALSE(profile->user()->pic().has_value());
}

TEST_F(AvatarChange, CancellingThePickerOrTheCropperUploadsNothing)
{
    UITestDriver::tap(*profile->avatarButton());
    ASSERT_TRUE(tapText("Select from album"));
    auto* picker = dynamic_cast<UIImagePickerController*>(topPresented());
    ASSERT_NE(picker, nullptr);
    picker->cancel();
    // topPresented() returns the root itself when nothing is presented over it.
    EXPECT_EQ(topPresented(), window->rootViewController().get());

    UITestDriver::tap(*profile->avatarButton());
    ASSERT_TRUE(tapText("Select from album"));
    dynamic_cast<UIImagePickerController*>(topPresented())->pickImage(albumPhoto());
    ASSERT_NE(dynamic_cast<ImageCropViewController*>(topPresented()), nullptr);
    ASSERT_TRUE(tapText("Cancel"));
    EXPECT_EQ(topPresented(), window->rootViewController().get());
    // Five seconds of virtual time let an upload that was merely delayed show itself.
    advance(5000);
    EXPECT_EQ(uploads, 0);
}

TEST(AvatarUploadReply, OnlyABoundedTypedJsonAnswerIsRead)
{
    const auto reply = [](long status, const std::string& type, std::string body) {
        oskit::HttpResponse response;
        response.statusCode = status;
        response.headers = {{"Content-Type", type}};
        response.body = std::move(body);
        return AvatarUpload::readReply(response);
    };
    // The charset after the media type must not keep the answer from being read.
    const char* json = "application/json;charset=UTF-8";
    EXPECT_EQ(reply(200, json, R"({"data": "/a.jpg"})")->picturePath, "/a.jpg");  // no code: accepted
    EXPECT_EQ(reply(200, json, R"({"err_code": 7, "err_msg": "no"})")->message, "no");
    // A message of 300 characters is cut to 200 rather than making the answer unreadable.
    EXPECT_EQ(reply(200, json, R"({"err_code": 7, "err_msg": ")" + std::string(300, 'x') + "\"}")->message.size(), 200u);
    // In order: a failed status, a wrong type, an array, no JSON, a path that is a number, an
    // empty path, a path with a line break, a path of 3000 characters and a body of over 70000.
    // Each gives no outcome at all, unlike a refusal, which carries a message.
    for (const auto& bad : {reply(500, json, R"({"data": "/a.jpg"})"), reply(200, "text/plain", R"({"data": "/a.jpg"})"),
                            reply(200, json, "[1, 2]"), reply(200, json, "not json"), reply(200, json, R"({"data": 5})"),
                            reply(200, json, R"({"data": ""})"), reply(200, json, "{\"data\": \"/a\\n.jpg\"}"),
                            reply(200, json, R"({"data": ")" + std::string(3000, 'a') + "\"}"),
                            reply(200, json, R"({"data": "/a.jpg", "pad": ")" + std::string(70000, ' ') + "\"}")}) {
        EXPECT_FALSE(bad.has_value());
    }
}

// A code no 64-bit integer holds once ended the process; it is a refusal like any other code.
TEST(AvatarUploadReply, ACodeBeyondTheRangeIsARefusal)
{
    oskit::HttpResponse response;
    response.statusCode = 200;
    response.headers = {{"Content-Type", "application/json"}};
    // Both codes lie above 9223372036854775807, the largest signed 64-bit number; the first is the
    // largest unsigned one. The valid path beside them shows that the code alone decides the
    // refusal.
    for (const char* code : {"18446744073709551615", "10000000000000000000"}) {
        response.body = std::string(R"({"data": "/a.jpg", "err_msg": "no", "err_code": )") + code + "}";
        const auto outcome = AvatarUpload::readReply(response);
        ASSERT_TRUE(outcome.has_value()) << code;
        EXPECT_FALSE(outcome->accepted) << code;
        EXPECT_EQ(outcome->message, "no");
    }
}

}  // namespace
