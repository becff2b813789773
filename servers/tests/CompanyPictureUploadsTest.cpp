/*
 * Runs the picture upload end to end over HTTP on the loopback address, with a fresh company, file
 * store and web server for each test. A test posts a multipart form, reads the error code and the
 * picture's path from the JSON reply, and fetches that path again to compare bytes and content
 * type. Refusals and odd file names are also judged on disk, by walking the test home that holds
 * the store's folder.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/JsonText.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/files/FileStore.h"
#include "servers/web/CompanyPictureUploads.h"
#include "servers/web/CompanyWebReply.h"
#include "servers/web/CompanyWebServer.h"

// The picture upload of the company web server: a user of the company's session uploads a picture
// and fetches it back by the path the server answered; other sessions, oversized forms and file
// names that reach for a path are refused or come to nothing.
namespace {

// The first eight bytes are the PNG signature and the rest is no real image, so a test that
// expects image/png relies on the leading bytes alone.
const std::string PNG = std::string("\x89PNG\r\n\x1a\n", 8) + "picture bytes";

class CompanyPictureUploadsTest : public testing::Test {
protected:
    // The server gets the store before it starts, so no request can arrive ahead of it. A failed
    // ASSERT here makes gtest skip the test body.
    void SetUp() override {
        server.serveUploads(store);
        ASSERT_TRUE(server.start());
    }

    // Each entry is name, content, file name and content type; an empty file name marks a plain
    // field. Uploads are expected to pass with this fixed authen text.
    static httplib::MultipartFormDataItems session(const std::string& uid, const std::string& ssid = "LOOPBACK") {
        return {{"ssid", ssid, "", ""},
                {"uid", uid, "", ""},
                {"uname", "Alice Archer", "", ""},
                {"app_id", "loopback", "", ""},
                {"authen", "digest", "", ""}};
    }

    // The form is taken by value because the file part is appended, behind any the caller added.
    // No answer, another content type or an unparsable body comes back as a null value.
    Json::Value upload(httplib::MultipartFormDataItems items, const std::string& bytes,
                       const std::string& fileName = "Avatar_20260101120000000.jpg") {
        items.push_back({"file", bytes, fileName, "image/jpeg"});
        httplib::Client client("127.0.0.1", server.port());
        const auto result = client.Post("/api/common/upload.html", items);
        if (!result || result->get_header_value("Content-Type") != "application/json") return Json::nullValue;
        return oskit::JsonText::parse(result->body).value_or(Json::nullValue);
    }

    httplib::Result get(const std::string& path) {
        httplib::Client client("127.0.0.1", server.port());
        return client.Get(path.c_str());
    }

    std::size_t storedFiles() const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(oskit::AppFolders::home())) {
            count += entry.is_regular_file() ? 1 : 0;
        }
        return count;
    }

    // Declaration order matters: the store is built from storeFolder and the server from company,
    // and destruction runs backwards, so the server goes before the store and the company it was
    // given.
    CompanyDirectory company = CompanyDirectory::builtIn();
    // Two levels down, so that a name climbing two levels would still land in the test's home.
    const std::filesystem::path storeFolder = oskit::AppFolders::home() / "company" / "files";
    testkit::FileStore store{storeFolder};
    CompanyWebServer server{company};
};

TEST_F(CompanyPictureUploadsTest, AnUploadedPictureIsServedBackAtTheAnsweredPath) {
    const auto reply = upload(session("10001"), PNG);
    ASSERT_EQ(reply["err_code"].asInt(), 0) << oskit::JsonText::write(reply);
    const std::string path = reply["data"].asString();
    // With position 0, rfind can match just at the start, so this is a starts-with test. It also
    // stops on a null reply, whose err_code reads as 0 and whose data reads as an empty string.
    ASSERT_EQ(path.rfind(CompanyPictureUploads::PICTURE_PREFIX, 0), 0u) << path;

    const auto fetched = get(path);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200);
    EXPECT_EQ(fetched->body, PNG);
    EXPECT_EQ(fetched->get_header_value("Content-Type"), "image/png") << "what the bytes are, not what was claimed";

    // A second upload is a picture of its own.
    const auto second = upload(session("10002"), "\xFF\xD8\xFF jpeg");
    ASSERT_EQ(second["err_code"].asInt(), 0);
    EXPECT_NE(second["data"].asString(), path);
    // FF D8 FF is how a JPEG begins. File name and claimed type are the same as in the first
    // upload, so the different answer comes from the bytes.
    EXPECT_EQ(get(second["data"].asString())->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(get(path)->body, PNG);

    // A second file part is dropped, never joined to the first.
    auto twice = session("10001");
    twice.push_back({"file", PNG, "a.png", "image/png"});
    // The PNG part is already in the form and upload() adds this one behind it, so a body equal to
    // PNG shows that the first part was kept whole.
    const auto doubled = upload(twice, "second part");
    ASSERT_EQ(doubled["err_code"].asInt(), 0);
    EXPECT_EQ(get(doubled["data"].asString())->body, PNG);
}

TEST_F(CompanyPictureUploadsTest, OnlyPicturesAreServedFromTheStore) {
    // The store also holds the groups' files: their ids do not open as pictures.
    httplib::Client client("127.0.0.1", server.port());
    const httplib::MultipartFormDataItems form = {{"uid", "10001", "", ""},
                                                  {"authen", server.publicAccounts().authenOf("10001"), "", ""},
                                                  {"group_id", "g200", "", ""},
                                                  {"file", "secret", "plan.txt", "text/plain"}};
    const auto groupFile = client.Post("/api/pan/upload_by_group.html", form);
    ASSERT_TRUE(groupFile);
    const auto fileId = oskit::JsonText::parse(groupFile->body).value_or(Json::nullValue)["data"]["file_id"].asString();
    ASSERT_FALSE(fileId.empty());
    // Three kinds of name must end in 404: the id of a group file that was just stored, a name
    // that no upload answered, and one whose %2F decodes to a slash, making ../../files.
    for (const std::string& path : {std::string(CompanyPictureUploads::PICTURE_PREFIX) + fileId,
                                    std::string(CompanyPictureUploads::PICTURE_PREFIX) + "not-a-picture",
                                    std::string(CompanyPictureUploads::PICTURE_PREFIX) + "..%2F..%2Ffiles"}) {
        const auto fetched = get(path);
        ASSERT_TRUE(fetched) << path;
        EXPECT_EQ(fetched->status, 404) << path;
    }
}

TEST_F(CompanyPictureUploadsTest, WhatIsNotASessionOfTheCompanyOrNotAPictureIsRefused) {
    const std::size_t before = storedFiles();
    const struct {
        const char* what;
        httplib::MultipartFormDataItems form;
        std::string bytes;
        int code;
    } refused[] = {
        {"unknown user", session("10009"), PNG, CompanyWebReply::ERR_REFUSED},
        {"no user", session(""), PNG, CompanyWebReply::ERR_REFUSED},
        {"another company's session", session("10001", "ELSEWHERE"), PNG, CompanyWebReply::ERR_REFUSED},
        {"an unknown user named first", [] {
             // The form carries uid 10009 and then 10001. It must be refused although the second
             // value is a known user, so a later field cannot replace the first.
             auto form = session("10009");
             form.push_back({"uid", "10001", "", ""});
             return form;
         }(), PNG, CompanyWebReply::ERR_REFUSED},
        {"no picture bytes", session("10001"), "", CompanyWebReply::ERR_BAD_REQUEST},
        {"too large", session("10001"), std::string(CompanyPictureUploads::LARGEST_PICTURE + 1, 'x'),
         CompanyWebReply::ERR_TOO_LARGE},
    };
    // The size case is one byte over LARGEST_PICTURE, the smallest picture that is too large. A
    // refusal must bring its code and a message and leave out data.
    for (const auto& c : refused) {
        const auto reply = upload(c.form, c.bytes);
        EXPECT_EQ(reply["err_code"].asInt(), c.code) << c.what;
        EXPECT_FALSE(reply["err_msg"].asString().empty()) << c.what;
        EXPECT_FALSE(reply.isMember("data")) << c.what;
    }
    // Without a file part, and not a multipart form at all.
    httplib::Client client("127.0.0.1", server.port());
    const auto bare = client.Post("/api/common/upload.html", session("10001"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(oskit::JsonText::parse(bare->body).value_or(Json::nullValue)["err_code"].asInt(),
              CompanyWebReply::ERR_BAD_REQUEST);
    const auto plain = client.Post("/api/common/upload.html", "ssid=LOOPBACK&uid=10001", "application/x-www-form-urlencoded");
    ASSERT_TRUE(plain);
    EXPECT_EQ(oskit::JsonText::parse(plain->body).value_or(Json::nullValue)["err_code"].asInt(),
              CompanyWebReply::ERR_BAD_REQUEST);
    EXPECT_EQ(storedFiles(), before) << "nothing refused was kept";
}

TEST_F(CompanyPictureUploadsTest, AFileNameNeverChoosesWhereThePictureGoes) {
    const auto home = oskit::AppFolders::home();
    // An absolute name aims at a folder of the test's own home that the server could write to.
    const auto elsewhere = home / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const auto absolute = (elsewhere / "escape.png").string();
    // From home/company/files the first name would reach home/escape.png, the second
    // home/company/escape.png and the last home/company/x, the places checked after the loop. The
    // uploads themselves must succeed, with no trace of the name in the answered path.
    for (const std::string& name : std::vector<std::string>{"../../escape.png", "../escape.png", absolute, "escape.png/../../x"}) {
        const auto reply = upload(session("10001"), PNG, name);
        ASSERT_EQ(reply["err_code"].asInt(), 0) << name;
        const std::string path = reply["data"].asString();
        EXPECT_EQ(path.find("escape"), std::string::npos) << path;
        EXPECT_EQ(get(path)->body, PNG) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(storeFolder.parent_path() / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists(home / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists(storeFolder.parent_path() / "x"));
    EXPECT_FALSE(std::filesystem::exists(absolute));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().parent_path(), storeFolder) << entry.path();
        }
    }
}

}  // namespace
