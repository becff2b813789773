#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "servers/company/CompanyDirectory.h"

// The company file: what a user writes to script the loopback company.
namespace {

TEST(CompanyDirectoryTest, ReadsAFileAndLowerCasesIds)
{
    std::string error;
    const auto company = CompanyDirectory::fromJson(R"({
        "domain": "acme", "server_id": "ACME1",
        "ports": {"messaging": 7001, "web": 0},
        "units": [{"id": "HQ", "name": "Head"}, {"id": "OPS", "parent": "HQ", "name": "Operations"}],
        "users": [{"id": "U1", "account": "Ann", "password": "pw", "name": "Ann", "unit": "HQ",
                   "also_in": ["hq", "Ops", "OPS", 7]},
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
    EXPECT_TRUE(CompanyDirectory::passwordMatches(*company->userById("U1"), "pw"));
    EXPECT_FALSE(CompanyDirectory::passwordMatches(*company->userById("U1"), "PW"));
    EXPECT_EQ(company->userById("u2")->passwordSha256, "abcdef");
    // Further units count once each, never the main one again.
    EXPECT_THAT(company->userById("u1")->alsoIn, testing::ElementsAre("ops"));
    // The owner is a member too.
    EXPECT_THAT(company->groupById("g1")->members, testing::ElementsAre("u1", "u2"));
    EXPECT_EQ(company->friendBookOf("u1")->friends.at(0).id, "u2");
}

TEST(CompanyDirectoryTest, RefusesBrokenFiles)
{
    const char* broken[] = {
        "not json",
        "[]",
        R"({"users": []})",
        R"({"users": [{"id": "u1", "account": "a"}]})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}, {"id": "U1", "account": "b", "password": "p"}]})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}, {"id": "u2", "account": "A", "password": "p"}]})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}], "groups": [{"id": "g", "members": ["u9"]}]})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}], "ports": {"web": 70000}})",
        R"({"users": [{"id": "u1", "account": "a", "password": "p"}], "ports": {"web": "80"}})",
    };
    for (const char* text : broken) {
        std::string error;
        EXPECT_FALSE(CompanyDirectory::fromJson(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(CompanyDirectoryTest, BuiltInCompanyHasTheDemoAccountsAndNoPasswordsInTheClear)
{
    const CompanyDirectory company = CompanyDirectory::builtIn();
    for (const char* account : {"alice", "bob", "carol"}) {
        const auto* user = company.userByAccount(account);
        ASSERT_NE(user, nullptr) << account;
        EXPECT_TRUE(CompanyDirectory::passwordMatches(*user, "demo"));
        EXPECT_EQ(user->passwordSha256.size(), 64u);
        ASSERT_NE(company.unitById(user->unit), nullptr);
    }
}

}  // namespace
