/*
 * Brings up the servers of one company in a single process and tells them about each other. The
 * web, file and conference site servers start first, because the messaging server announces their
 * addresses to clients and these are settled only once they listen. The messaging server exists
 * only after start() has got that far, so its accessors, host() and port() need a successful
 * start() before them.
 */
#include "servers/LoopbackCompany.h"

#include <stdexcept>

#include "oskit/foundation/AppFolders.h"

// The members are built from company_, not from the parameter, which has been moved from by then;
// this relies on company_ being declared first.
LoopbackCompany::LoopbackCompany(CompanyDirectory company, std::filesystem::path filesFolder)
    : company_(std::move(company)),
      files_(std::move(filesFolder)),
      web_(company_),
      meetingServers_(oskit::AppFolders::caches() / "LoopbackConferenceServers"),
      conferenceSite_("", company_.conferenceSitePassword) {
    web_.serveUploads(files_.store());
}

LoopbackCompany::LoopbackCompany(CompanyDirectory company)
    : LoopbackCompany(std::move(company), oskit::AppFolders::caches() / "LoopbackCompanyFiles") {}

bool LoopbackCompany::start(std::string& error) {
    if (!web_.start(company_.ports.web)) {
        error = "the web server cannot listen on port " + std::to_string(company_.ports.web);
        return false;
    }
    try {
        files_.start();
    } catch (const std::runtime_error&) {
        error = "the file server cannot listen";
        return false;
    }
    if (!conferenceSite_.start(company_.ports.conferenceSite)) {
        error = "the conference site cannot listen on port " + std::to_string(company_.ports.conferenceSite);
        return false;
    }
    // The client names the site by its address, as its key too.
    conferenceSite_.setSiteKey(conferenceSite_.siteUrl());
    conferenceSite_.holdMeetingsAt(&meetingServers_);
    // The company's meetings share pictures and documents, five at a time.
    MeetingSite::Meeting meetings;
    meetings.meetingId = kFirstMeetingId;
    meetings.documentShareNumber = 5;
    conferenceSite_.setMeetingTemplate(meetings);
    try {
        // The constructor already takes the port and throws when it cannot, while start() below
        // begins the work, so the announced addresses are set in between.
        messaging_ = std::make_unique<CompanyMessagingServer>(company_, company_.ports.messaging);
    } catch (const std::runtime_error&) {
        error = "the messaging server cannot listen on port " + std::to_string(company_.ports.messaging);
        return false;
    }
    messaging_->setAnnouncedServers(web_.baseUrl(), files_.host(), files_.port());
    messaging_->setAnnouncedConferenceSite(conferenceSite_.siteUrl(), company_.conferenceSitePassword);
    // The callback holds a plain pointer to the messaging server. It stays valid because the
    // destructor stops the web server before messaging_ is destroyed.
    web_.publicAccounts().setDeliver([messaging = messaging_.get()](const std::string& from, const std::string& to,
                                                                    const std::string& type, const std::string& subject,
                                                                    const std::string& document) {
        return messaging->postDocument(from, to, type, subject, document);
    });
    messaging_->start();
    return true;
}
