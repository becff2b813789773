// Where the client's trusted certificates come from: the system's store, or the file and folders
// the OpenSSL variables name. Every server is verified against them, its name too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/net/HttpClient.h"
#include "oskit/net/tests/HttpsFileServer.h"
#include "oskit/net/tests/TestAuthority.h"

namespace {

using oskit::HttpResponse;

// An empty value clears the variable, so nothing from an earlier case stays behind; the 1 lets
// setenv replace a value already there.
void setVariable(const char* name, const std::string& value)
{
    if (value.empty()) {
        ::unsetenv(name);
    } else {
        ::setenv(name, value.c_str(), 1);
    }
}

class HttpClientTrustStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        oskit::Clock::install(clock_);
        // Opening an ofstream creates no folders, so site_ has to exist before the page is
        // written.
        std::filesystem::create_directories(site_);
        std::ofstream(site_ / "page.txt") << "served over TLS";
    }
    void TearDown() override
    {
        ::unsetenv("SSL_CERT_FILE");
        ::unsetenv("SSL_CERT_DIR");
        oskit::MainQueue::runUntilIdle();
        oskit::Clock::install(nullptr);
    }

    // The page, fetched by a client made while the variables held the values given (empty: unset).
    HttpResponse fetch(const HttpsFileServer& server, const std::string& trustedFile, const std::string& trustedFolders)
    {
        setVariable("SSL_CERT_FILE", trustedFile);
        setVariable("SSL_CERT_DIR", trustedFolders);
        // A new client for each call, built after the variables are set: a shared one could keep
        // the trust of an earlier case.
        oskit::HttpClient client;
        bool done = false;
        HttpResponse outcome;
        oskit::HttpRequest request;
        request.url = server.baseUrl() + "/page.txt";
        client.send(std::move(request), [&](const HttpResponse& response) {
            done = true;
            outcome = response;
        });
        EXPECT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return done; }, std::chrono::seconds(60)));
        return outcome;
    }

    std::shared_ptr<oskit::VirtualClock> clock_ = std::make_shared<oskit::VirtualClock>();
    const std::filesystem::path folder_ = std::filesystem::path(testing::TempDir()) / "trust-store";
    // Built from folder_, so it has to be declared after it: members are initialised in
    // declaration order.
    const std::filesystem::path site_ = folder_ / "site";
};

TEST_F(HttpClientTrustStoreTest, TrustsWhatTheVariablesNameAndStillVerifiesEveryServerAndItsName)
{
    TestAuthority authority(folder_ / "authority", "Test Authority");
    TestAuthority stranger(folder_ / "stranger", "Stranger Authority");
    HttpsFileServer trusted(site_, authority.issue("trusted", "IP:127.0.0.1"));
    HttpsFileServer strange(site_, stranger.issue("strange", "IP:127.0.0.1"));
    // Signed by the trusted authority, for another address and name than the one asked.
    HttpsFileServer misnamed(site_, authority.issue("misnamed", "IP:127.0.0.2,DNS:elsewhere.test"));
    for (HttpsFileServer* server : {&trusted, &strange, &misnamed}) ASSERT_TRUE(server->start());
    const std::string file = authority.certificate().string();
    // OpenSSL looks certificates up in a folder by file names made from a hash of the subject, so
    // the plain file's folder would not do.
    const std::string folder = authority.hashedFolder().string();

    // Each row gives the two variables and whether the page may arrive. The folder list is
    // separated by colons, and its missing first entry must not hide the second. A named file that
    // is missing must not lead to trust either.
    const struct {
        const char* what;
        const HttpsFileServer& server;
        std::string trustedFile;
        std::string trustedFolders;
        bool answered;
    } cases[] = {
        {"the authority's file", trusted, file, "", true},
        {"the authority's folder among others", trusted, "", "/nonexistent:" + folder, true},
        {"the system's store alone", trusted, "", "", false},
        {"another authority's server, the file named", strange, file, "", false},
        {"another authority's server, the folder named", strange, "", folder, false},
        {"a server named otherwise", misnamed, file, folder, false},
        {"a file that does not exist", trusted, (folder_ / "missing.pem").string(), "", false},
    };
    for (const auto& c : cases) {
        const HttpResponse response = fetch(c.server, c.trustedFile, c.trustedFolders);
        if (c.answered) {
            // The streamed message is evaluated only when the check fails, which is when error is
            // set, so the dereference holds.
            EXPECT_FALSE(response.error) << c.what << ": " << response.error->message;
            EXPECT_EQ(response.statusCode, 200) << c.what;
            EXPECT_EQ(response.body, "served over TLS") << c.what;
        } else {
            // ASSERT, because the following lines dereference error; a failure here ends the test
            // with the later rows unrun.
            ASSERT_TRUE(response.error) << c.what << " was answered";
            EXPECT_EQ(response.error->kind, oskit::HttpError::Kind::Transport) << c.what;
            // Refused for its certificate, not for want of a server.
            EXPECT_THAT(response.error->message, testing::HasSubstr("cert")) << c.what;
            EXPECT_TRUE(response.body.empty()) << c.what;
        }
    }
}

}  // namespace
