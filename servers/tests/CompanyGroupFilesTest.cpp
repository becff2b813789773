/*
 * Runs the company web server on a local port over a file store and speaks to it in HTTP as the
 * app does: form posts to list and delete, a multipart post to upload, a plain GET to download.
 * The listing and changing requests carry a user id and a credential computed for that user, and
 * the JSON answer holds err_code with either data or err_msg. An upload returns the file id that a
 * deletion needs, and a listing returns the address to download from. Refusals are checked twice,
 * by their code and by a later listing that shows nothing changed.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Sha256.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/files/FileStore.h"
#include "servers/web/CompanyWebCredential.h"
#include "servers/web/CompanyWebReply.h"
#include "servers/web/CompanyWebServer.h"

// A group's file space on the company web server: members upload, list and download; only the
// uploader deletes; outsiders get nothing.
namespace {

class CompanyGroupFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // A copy of an existing user has everything an account needs, so dave can present a
        // credential of his own. Under the new id 10009 no group lists him, which makes membership
        // the one thing he lacks. He is added, and the store attached, before the server starts to
        // take requests.
        auto outsider = company.users.front();
        outsider.id = "10009";
        outsider.account = "dave";
        company.users.push_back(outsider);
        server.serveUploads(store);
        ASSERT_TRUE(server.start());
    }

    Json::Value post(const std::string& path, const std::string& form) {
        // Each request opens its own client, so nothing carries over from one to the next but what
        // the form fields say.
        httplib::Client client("127.0.0.1", server.port());
        const auto result = client.Post(path.c_str(), form, "application/x-www-form-urlencoded");
        return replyOf(result);
    }

    // The session fields the app sends with every request: the user and their credential.
    std::string session(const std::string& user) const {
        return "uid=" + user + "&authen=" + credential.authenOf(user);
    }

    Json::Value upload(const std::string& user, const std::string& group, const std::string& name,
                       const std::string& bytes) {
        return uploadAs(user, credential.authenOf(user), group, name, bytes);
    }

    // Takes the user and the credential apart, so that a test can pair one user's id with
    // another's credential; upload() above is the honest pairing.
    Json::Value uploadAs(const std::string& user, const std::string& authen, const std::string& group,
                         const std::string& name, const std::string& bytes) {
        httplib::Client client("127.0.0.1", server.port());
        // The four values of an item are field name, content, file name and content type. Only the
        // last item has a file name, which makes it the uploaded file; the others are ordinary
        // fields.
        const httplib::MultipartFormDataItems items = {{"uid", user, "", ""},
                                                       {"authen", authen, "", ""},
                                                       {"group_id", group, "", ""},
                                                       {"file", bytes, name, "application/octet-stream"}};
        return replyOf(client.Post("/api/pan/upload_by_group.html", items));
    }

    static Json::Value replyOf(const httplib::Result& result) {
        // A failed connection, another content type and a body that does not parse all become
        // null. The type is compared whole, so even an added charset would count as another.
        if (!result || result->get_header_value("Content-Type") != "application/json") return Json::nullValue;
        return oskit::JsonText::parse(result->body).value_or(Json::nullValue);
    }

    // The order of these members matters: server and credential are built from company, which must
    // exist before them. Destruction runs in reverse, so the server goes before the store and the
    // company it was given.
    CompanyDirectory company = CompanyDirectory::builtIn();
    testkit::FileStore store{oskit::AppFolders::home() / "files"};
    CompanyWebServer server{company};
    CompanyWebCredential credential{company};
};

TEST_F(CompanyGroupFilesTest, MembersUploadListAndDownloadNewestFirst) {
    const auto first = upload("10002", "g200", "plan.txt", "first plan");
    ASSERT_EQ(first["err_code"].asInt(), 0) << oskit::JsonText::write(first);
    EXPECT_EQ(first["data"]["file_name"].asString(), "plan.txt");
    EXPECT_EQ(first["data"]["file_ext_name"].asString(), "txt");
    EXPECT_EQ(first["data"]["file_size"].asUInt64(), 10u);
    EXPECT_EQ(first["data"]["create_user_id"].asString(), "10002");
    EXPECT_EQ(first["data"]["create_user_name"].asString(), "Bob Baker");
    // The climbing path is accepted as a name and comes back unchanged in the listing below, where
    // it is mere text to show.
    ASSERT_EQ(upload("10003", "g200", "../../escape.bin", "x")["err_code"].asInt(), 0);

    const auto listed = post("/api/pan/list_by_group.html", session("10001") + "&group_id=g200");
    ASSERT_EQ(listed["err_code"].asInt(), 0);
    const auto& list = listed["data"]["list"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["file_name"].asString(), "../../escape.bin");
    // Strictly later, although the two uploads follow at once: equal times would fail here.
    EXPECT_GT(list[0]["create_time"].asInt64(), list[1]["create_time"].asInt64());

    // The address names the stored bytes by the file's id, whatever the file's name.
    const std::string address = list[1]["url_address"].asString();
    // The address begins with a placeholder for the server. Searching backwards from position 0
    // can match only at the very start, so this tests the prefix; cutting off "[webserver]" but
    // not the slash leaves the path to ask for.
    ASSERT_EQ(address.rfind("[webserver]/", 0), 0u) << address;
    httplib::Client client("127.0.0.1", server.port());
    const auto bytes = client.Get(address.substr(std::string("[webserver]").size()).c_str());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->body, "first plan");
    EXPECT_EQ(client.Get("/api/pan/file/not-a-file")->status, 404);
}

TEST_F(CompanyGroupFilesTest, OnlyTheUploaderDeletesAndOutsidersAreRefused) {
    const std::string id = upload("10002", "g200", "notes.doc", "notes")["data"]["file_id"].asString();
    ASSERT_FALSE(id.empty());
    // The codes depend on who asks. The group's owner is a member and may know of the file, so his
    // deletion is refused; to dave the same file is "not found", just like an id that was never
    // given out. Listing a group he is not in and listing one that does not exist also give one
    // and the same answer.
    struct Case {
        const char* path;
        std::string form;
        int code;
    } refused[] = {
        // the owner of the group
        {"/api/pan/del_file.html", session("10001") + "&file_id=" + id, CompanyWebReply::ERR_REFUSED},
        {"/api/pan/del_file.html", session("10009") + "&file_id=" + id, CompanyWebReply::ERR_NOT_FOUND},
        {"/api/pan/del_file.html", session("10002") + "&file_id=nothing", CompanyWebReply::ERR_NOT_FOUND},
        {"/api/pan/list_by_group.html", session("10009") + "&group_id=g200", CompanyWebReply::ERR_REFUSED},
        {"/api/pan/list_by_group.html", session("10001") + "&group_id=g999", CompanyWebReply::ERR_REFUSED},
    };
    for (const auto& c : refused) {
        const auto reply = post(c.path, c.form);
        EXPECT_EQ(reply["err_code"].asInt(), c.code) << c.form;
        EXPECT_FALSE(reply["err_msg"].asString().empty()) << c.form;
    }
    EXPECT_EQ(upload("10009", "g200", "x.txt", "x")["err_code"].asInt(), CompanyWebReply::ERR_REFUSED);
    // Exactly one file remains, bob's: none of the refused deletions removed it and dave's upload
    // left nothing behind.
    ASSERT_EQ(post("/api/pan/list_by_group.html", session("10003") + "&group_id=g200")["data"]["list"].size(), 1u);

    const auto deleted = post("/api/pan/del_file.html", session("10002") + "&file_id=" + id);
    EXPECT_EQ(deleted["err_code"].asInt(), 0);
    EXPECT_EQ(deleted["data"].asInt(), 1);
    EXPECT_EQ(post("/api/pan/list_by_group.html", session("10003") + "&group_id=g200")["data"]["list"].size(), 0u);
}

// A request acts for the user its credential names: another user's credential, none, one a
// colleague computes from what every account knows, or a user other than the credential's is
// refused, and changes nothing, on every route.
TEST_F(CompanyGroupFilesTest, EachRequestActsOnlyForTheUserItsCredentialNames) {
    // The file at stake: the forged requests below try to delete it, to list it, and to put
    // another beside it.
    const auto alices = upload("10001", "g200", "budget.xls", "alice's numbers");
    const std::string alicesFile = alices["data"]["file_id"].asString();
    ASSERT_FALSE(alicesFile.empty());
    // The app's formula over what carol knows of alice: the app id, the server id and her user id,
    // with no application secret.
    const std::string withoutSecret =
        oskit::HexText::lowercase(oskit::Sha256::digest(std::string("loopback") + company.serverId + "10001"));
    // The same formula with a secret in its second place, but carol's own: app id, application
    // secret, server id, user id, hashed as one text. It shows that the secret must belong to the
    // user named and not merely to some account.
    const std::string withCarolsSecret = oskit::HexText::lowercase(
        oskit::Sha256::digest("loopback" + company.appSecretOf("10003") + company.serverId + "10001"));
    const struct {
        const char* what;
        std::string uid;
        std::string authen;  // the rest of the request is the same
    } refused[] = {
        {"carol naming alice with her own credential", "10001", credential.authenOf("10003")},
        {"alice's credential naming carol", "10003", credential.authenOf("10001")},
        {"no credential", "10001", ""},
        {"a credential that is no one's", "10001", std::string(64, '0')},
        {"no user", "", credential.authenOf("")},
        {"carol computing alice's credential without alice's secret", "10001", withoutSecret},
        {"carol computing alice's credential with her own secret", "10001", withCarolsSecret},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const std::string fields = "uid=" + c.uid + "&authen=" + c.authen;
        // A braced list is evaluated from left to right, so for each case the deletion, the
        // listing and the upload are all sent before the first answer is checked.
        for (const auto& reply : {post("/api/pan/del_file.html", fields + "&file_id=" + alicesFile),
                                  post("/api/pan/list_by_group.html", fields + "&group_id=g200"),
                                  uploadAs(c.uid, c.authen, "g200", "forged.txt", "not alice's")}) {
            EXPECT_EQ(reply["err_code"].asInt(), CompanyWebReply::ERR_REFUSED) << oskit::JsonText::write(reply);
            EXPECT_FALSE(reply["err_msg"].asString().empty());
            // A refusal carries no data at all, so a refused listing gives away neither names nor
            // ids.
            EXPECT_FALSE(reply.isMember("data"));
        }
    }
    // bob sees alice's file alone, as hers.
    const auto listed = post("/api/pan/list_by_group.html", session("10002") + "&group_id=g200");
    // One entry with alice's id settles both halves: no forged deletion took her file, and no
    // "forged.txt" was stored.
    ASSERT_EQ(listed["data"]["list"].size(), 1u) << oskit::JsonText::write(listed);
    EXPECT_EQ(listed["data"]["list"][0]["file_id"].asString(), alicesFile);
    EXPECT_EQ(listed["data"]["list"][0]["create_user_name"].asString(), "Alice Archer");

    // With her own credential carol lists, uploads as herself, and alice deletes her own file.
    const auto carols = uploadAs("10003", credential.authenOf("10003"), "g200", "carol.txt", "carol's");
    ASSERT_EQ(carols["err_code"].asInt(), 0);
    EXPECT_EQ(carols["data"]["create_user_name"].asString(), "Carol Chen");
    // The same file id that failed in every forged deletion works here, so it was the credential
    // that stopped them and not the file.
    EXPECT_EQ(post("/api/pan/del_file.html", session("10001") + "&file_id=" + alicesFile)["err_code"].asInt(), 0);
}

}  // namespace
