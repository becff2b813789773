/*
 * Feeds company descriptions to CompanyDirectory as JSON text, once by way of a file, and checks
 * either the company that comes out or the reason it was refused. A failed parse gives back an
 * empty result and writes its reason to the caller's string, so tests that need a company print
 * that string when they stop. Ids and account names are matched without regard to case, passwords
 * with it. The later tests follow the company's secret to the secret of each account, and check
 * the built-in company, which is made without any file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "servers/company/CompanyDirectory.h"

// The company file: what a user writes to script the loopback company.
namespace {

// The ids change case between definition and use on purpose: unit "HQ" is referred to as "hq",
// user "U1" as the owner "u1", and user "u2" as the member "U2". The references join up only if
// every id is folded on reading.
TEST(CompanyDirectoryTest, ReadsAFileAndLowerCasesIds)
{
    std::string error;
    const auto company = CompanyDirectory::fromJson(R"({
        "domain": "acme", "server_id": "ACME1",
        "ports": {"messaging": 7001, "web": 0},
        "units": [{"id": "HQ", "name": "Head"}, {"id": "OPS", "parent": "HQ", "name": "Operations"}],
        "users": [{"id": "U1", "account": "Ann", "password": "pw", "name": "Ann", "unit": "HQ",
                   "also_in": ["hq", "Ops", "OPS"]},
                  {"id": "u2", "account": "ben", "password_sha256": "ABCDEF", "unit": "hq"}],
        "groups": [{"id": "G1", "name": "Two", "owner": "u1", "members": ["U2"]}],
        "friends": [{"user": "U1", "friends": [{"id": "U2"}]}]
    })", error);
    ASSERT_TRUE(company) << error;
    EXPECT_EQ(company->domain, "acme");
    EXPECT_EQ(company->ports.messaging, 7001);
    EXPECT_EQ(company->units.at(0).id, "hq");
    ASSERT_NE(company->userByAccount("ANN"), nullptr);
    EXPECT_EQ(company->userByAccount("ANN")->id, "u1");
    // The lookup folds its argument too: the user is stored as "u1" and still found as "U1". The
    // password keeps its case, so "PW" does not pass for "pw".
    EXPECT_TRUE(CompanyDirectory::passwordMatches(*company->userById("U1"), "pw"));
    EXPECT_FALSE(CompanyDirectory::passwordMatches(*company->userById("U1"), "PW"));
    EXPECT_EQ(company->userById("u2")->passwordSha256, "abcdef");
    // Further units count once each, never the main one again.
    EXPECT_THAT(company->userById("u1")->alsoIn, testing::ElementsAre("ops"));
    // The owner is a member too.
    EXPECT_THAT(company->groupById("g1")->members, testing::ElementsAre("u1", "u2"));
    EXPECT_EQ(company->friendBookOf("u1")->friends.at(0).id, "u2");
}

// Each text is refused for its content or its form, and the pairs of users show that uniqueness is
// judged after folding: "u1" and "U1" are one id, "a" and "A" one account. The group naming "u9"
// fails because no such user is in the file.
TEST(CompanyDirectoryTest, RefusesBrokenFiles)
{
    const char* broken[] = {
        "not json",
        "[]",
        R"({"users": []})",
        R"({"users": [{"id": "u1", "account": "a"}]})",
        R"({"users": [{"account": "a", "password": "p"}]})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}, {"id": "U1", "account": "b", "password": "p"}]})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}, {"id": "u2", "account": "A", "password": "p"}]})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}], "groups": [{"id": "g", "members": ["u9"]}]})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}], "ports": {"web": 70000}})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}], "ports": {"web": "80"}})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}], "secret": ""})",
    };
    for (const char* text : broken) {
        // The string is new for each text, so a reason left by the one before cannot satisfy the
        // check that this refusal gave its own.
        std::string error;
        EXPECT_FALSE(CompanyDirectory::fromJson(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Valid JSON of the wrong shape once ended the process with jsoncpp's exception: each value of a
// wrong type is now the reason the file is refused, named by its place in the file.
TEST(CompanyDirectoryTest, RefusesAValueOfTheWrongTypeNamingIt)
{
    // A fragment without its outer braces, so that a wrong value can be joined on before or after
    // it. The users in it are valid, which leaves the wrong value as the cause of the refusal.
    const std::string twoUsers = R"("users": [{"id": "u1", "account": "a", "password": "p"},
                                              {"id": "u2", "account": "b", "password": "p"}])";
    // The reason is compared whole: the path to the value, with indices from zero, then the type
    // found and the type wanted. In "also_in": ["d1", 7] the first entry is a text and passes, so
    // the path ends in also_in[1].
    const struct {
        std::string text;
        const char* reason;
    } wrong[] = {
        {R"({"users": [1, 2]})", "users[0] is a number, not an object"},
        {R"({"ports": 5, )" + twoUsers + "}", "ports is a number, not an object"},
        {R"({"units": ["d1"], )" + twoUsers + "}", "units[0] is a text, not an object"},
        {R"({"users": {"id": "u1"}})", "users is an object, not a list"},
        {R"({"domain": 7, )" + twoUsers + "}", "domain is a number, not a text"},
        {R"({"ports": {"web": "80"}, )" + twoUsers + "}", "ports.web is a text, not a number"},
        {R"({)" + twoUsers + R"(, "groups": [{"id": "g", "members": "u1"}]})", "groups[0].members is a text, not a list"},
        {R"({)" + twoUsers + R"(, "groups": [{"id": "g", "members": [["u1"]]}]})", "groups[0].members[0] is a list, not a text"},
        {R"({)" + twoUsers + R"(, "friends": [{"user": "u1", "friends": ["u2"]}]})", "friends[0].friends[0] is a text, not an object"},
        {R"({)" + twoUsers + R"(, "friends": {"u1": []}})", "friends is an object, not a list"},
        {R"({"users": [{"id": "u1", "account": "a", "password": "p", "also_in": ["d1", 7]}]})",
         "users[0].also_in[1] is a number, not a text"},
        {R"({"users": [{"id": "u1", "account": "a", "password": ["p"]}]})", "users[0].password is a list, not a text"},
    };
    for (const auto& c : wrong) {
        std::string error;
        EXPECT_FALSE(CompanyDirectory::fromJson(c.text, error)) << c.text;
        EXPECT_EQ(error, c.reason) << c.text;
    }
}

TEST(CompanyDirectoryTest, NumbersBeyondTheirRangeAreRefusedOrHeldToIt)
{
    std::string error;
    const auto company = CompanyDirectory::fromJson(
        R"({"feature_flags": 18446744073709551615,
            "users": [{"id": "u1", "account": "a", "password": "p", "order": 1e30}]})",
        error);
    ASSERT_TRUE(company) << error;
    // 18446744073709551615 is 2^64 - 1, more than a signed 64-bit number holds, and 1e30 is far
    // beyond 32 bits. Both are held to the highest value of their field and the file is still
    // accepted, unlike a port out of range, which refuses it.
    EXPECT_EQ(company->featureFlags, INT64_MAX);
    EXPECT_EQ(company->users.at(0).order, INT32_MAX);
    const std::string user = R"("users": [{"id": "u1", "account": "a", "password": "p"}])";
    // The upper limit itself is a valid port; the loop below starts one above it.
    const auto highest = CompanyDirectory::fromJson(R"({"ports": {"web": 65535}, )" + user + "}", error);
    ASSERT_TRUE(highest) << error;
    EXPECT_EQ(highest->ports.web, 65535);
    // One past the limit, far past it, below zero, and not whole: each is a number, so the type
    // check lets it by and the range check has to refuse it, with a reason that names the port.
    for (const char* port : {"65536", "1e30", "-1", "80.5"}) {
        EXPECT_FALSE(CompanyDirectory::fromJson(R"({"ports": {"web": )" + std::string(port) + "}, " + user + "}", error));
        EXPECT_EQ(error, "port \"web\" is not a port number") << port;
    }
}

TEST(CompanyDirectoryTest, AFileIsNamedInItsReason)
{
    const auto path = std::filesystem::path(std::getenv("HOME")) / "company.json";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before fromFile opens it.
    std::ofstream(path) << R"({"users": [1, 2]})";
    std::string error;
    EXPECT_FALSE(CompanyDirectory::fromFile(path.string(), error));
    // fromFile puts the path and a colon before the same reason that fromJson gives for this text.
    EXPECT_EQ(error, path.string() + ": users[0] is a number, not an object");
    std::filesystem::remove(path);
}

// Each account's application secret comes from the company's secret: the file's, kept from one
// start to the next, or one drawn for each company.
TEST(CompanyDirectoryTest, EachAccountsAppSecretComesFromTheCompanysSecret)
{
    const char* file = R"({"secret": "s3cret", "users": [{"id": "U1", "account": "a", "password": "p"},
                                                         {"id": "u2", "account": "b", "password": "p"}]})";
    std::string error;
    const auto company = CompanyDirectory::fromJson(file, error);
    ASSERT_TRUE(company) << error;
    // printf %s u1 | openssl dgst -sha256 -hmac s3cret
    EXPECT_EQ(company->appSecretOf("u1"), "8f01718d196f556ec755a58bcb7b05865542572174410f19ad1bc0ce11bc19c4");
    // The file writes the id as "U1", yet the expected digest is over "u1": the id is folded
    // before it is hashed, so the case a caller uses does not change the secret.
    EXPECT_EQ(company->appSecretOf("U1"), company->appSecretOf("u1"));
    EXPECT_NE(company->appSecretOf("u2"), company->appSecretOf("u1"));
    EXPECT_EQ(CompanyDirectory::fromJson(file, error)->appSecretOf("u2"), company->appSecretOf("u2"));

    // Both are built in one process, so the secret must be drawn at each call and not once per
    // run. Account 10001 has the same id in both, and its secret differs only through the
    // company's.
    const CompanyDirectory one = CompanyDirectory::builtIn(), another = CompanyDirectory::builtIn();
    EXPECT_EQ(one.secret.size(), 64u);
    EXPECT_NE(one.secret, another.secret);
    EXPECT_NE(one.appSecretOf("10001"), another.appSecretOf("10001"));
}

TEST(CompanyDirectoryTest, BuiltInCompanyHasTheDemoAccountsAndNoPasswordsInTheClear)
{
    const CompanyDirectory company = CompanyDirectory::builtIn();
    for (const char* account : {"alice", "bob", "carol"}) {
        const auto* user = company.userByAccount(account);
        ASSERT_NE(user, nullptr) << account;
        EXPECT_TRUE(CompanyDirectory::passwordMatches(*user, "demo"));
        // A SHA-256 digest written in hex has 64 digits, which the four letters of the password
        // could not fill.
        EXPECT_EQ(user->passwordSha256.size(), 64u);
        ASSERT_NE(company.unitById(user->unit), nullptr);
    }
}

}  // namespace
