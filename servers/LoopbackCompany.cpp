#include "servers/LoopbackCompany.h"

#include <stdexcept>

LoopbackCompany::LoopbackCompany(CompanyDirectory company) : company_(std::move(company)), web_(company_) {}

bool LoopbackCompany::start(std::string& error) {
    if (!web_.start(company_.ports.web)) {
        error = "the web server cannot listen on port " + std::to_string(company_.ports.web);
        return false;
    }
    try {
        messaging_ = std::make_unique<CompanyMessagingServer>(company_, company_.ports.messaging);
    } catch (const std::runtime_error&) {
        error = "the messaging server cannot listen on port " + std::to_string(company_.ports.messaging);
        return false;
    }
    messaging_->setAnnouncedServers(web_.baseUrl(), "", 0);
    messaging_->start();
    return true;
}
