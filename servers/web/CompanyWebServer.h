#pragma once

#include <httplib.h>

#include <cstdint>
#include <memory>
#include <string>

#include "servers/LoopbackHttpServer.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/web/CompanyGroupFiles.h"
#include "servers/web/CompanyPictureUploads.h"
#include "servers/web/CompanyPublicAccounts.h"
#include "servers/web/CompanyWebPages.h"
#include "servers/web/WebFileStore.h"

// The company's web server on loopback: answers the organisation sync, the whole tree at
// "/imapp/depts" and the changes at "/api/dept/op_record", both form posts naming a user of the
// company, with the JSON the client reads, and, once it is given the file server's store, the
// groups' file spaces and the picture upload. It serves on a thread of its own.
class CompanyWebServer {
public:
    explicit CompanyWebServer(const CompanyDirectory& company);
    ~CompanyWebServer();
    CompanyWebServer(const CompanyWebServer&) = delete;
    CompanyWebServer& operator=(const CompanyWebServer&) = delete;

    // Binds 127.0.0.1 at the port, or a free one when it is 0, and serves; false when it cannot
    // bind. Returns once the server accepts requests.
    bool start(uint16_t port = 0) { return http_.start(port); }
    void stop() { http_.stop(); }

    uint16_t port() const { return http_.port(); }
    std::string baseUrl() const { return http_.baseUrl(); }

    // Also serves the groups' file spaces and the picture upload, keeping the bytes in the store;
    // before start().
    void serveUploads(testkit::FileStore& store);

    // The web applications: tokens, the Apps page and the pages of the applications.
    CompanyWebPages& pages() { return pages_; }
    // The company's public accounts, served from the start.
    CompanyPublicAccounts& publicAccounts() { return publicAccounts_; }

    // The JSON documents served, for tests that compare.
    std::string wholeTree() const;

private:
    // Checks a form post: its content type and a "uid" of the company. Sets the refusal when not.
    bool acceptForm(const httplib::Request& request, httplib::Response& response) const;
    void answerWholeTree(const httplib::Request& request, httplib::Response& response) const;
    void answerChanges(const httplib::Request& request, httplib::Response& response) const;

    const CompanyDirectory& company_;
    std::unique_ptr<WebFileStore> uploads_;
    std::unique_ptr<CompanyGroupFiles> groupFiles_;
    std::unique_ptr<CompanyPictureUploads> pictures_;
    CompanyWebPages pages_;
    CompanyPublicAccounts publicAccounts_;
    LoopbackHttpServer http_;
};
