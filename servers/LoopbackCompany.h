#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "servers/company/CompanyDirectory.h"
#include "servers/company/CompanyMessagingServer.h"
#include "servers/conference/ConferenceSiteService.h"
#include "servers/conference/MeetingServerPool.h"
#include "servers/files/FileServer.h"
#include "servers/web/CompanyWebServer.h"

// The whole loopback company in one process: its messaging server, web server, file server and
// conference site, on the ports of its directory (free ones where they are 0; the file server
// always takes a free one), and the conference servers and media gateway of every meeting the
// site creates, on free ports. A user can try the client against it.
class LoopbackCompany {
public:
    // The number of the first meeting its site creates.
    static constexpr uint32_t kFirstMeetingId = 80001;

    // The file server keeps its files in `filesFolder`, by default in the app's caches.
    LoopbackCompany(CompanyDirectory company, std::filesystem::path filesFolder);
    explicit LoopbackCompany(CompanyDirectory company = CompanyDirectory::builtIn());
    // The web server stops first: its shares and publications go through the messaging server.
    ~LoopbackCompany() { web_.stop(); }

    // Starts the servers; false, with the reason in `error`, when one cannot listen.
    bool start(std::string& error);

    const CompanyDirectory& directory() const { return company_; }
    CompanyMessagingServer& messaging() { return *messaging_; }
    CompanyWebServer& web() { return web_; }
    testkit::FileServer& files() { return files_; }
    ConferenceSiteService& conferenceSite() { return conferenceSite_; }
    MeetingServerPool& meetingServers() { return meetingServers_; }
    std::string host() const { return messaging_->host(); }
    uint16_t port() const { return messaging_->port(); }

private:
    CompanyDirectory company_;
    testkit::FileServer files_;
    // After the files: it serves uploads from their store, so it stops before the store goes.
    CompanyWebServer web_;
    // Before the site: the site stops taking requests before the meetings' servers go.
    MeetingServerPool meetingServers_;
    ConferenceSiteService conferenceSite_;
    std::unique_ptr<CompanyMessagingServer> messaging_;
};
