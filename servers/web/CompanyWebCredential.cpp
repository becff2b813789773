#include "servers/web/CompanyWebCredential.h"

#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Sha256.h"

CompanyWebCredential::CompanyWebCredential(const CompanyDirectory& company) : company_(company) {}

std::string CompanyWebCredential::authenOf(const std::string& user) const {
    // As the app computes it from its sign-in reply: the app id, the account's own application
    // secret, the server id and the user id.
    return oskit::HexText::lowercase(
        oskit::Sha256::digest(std::string(APP_ID) + company_.appSecretOf(user) + company_.serverId + user));
}

bool CompanyWebCredential::holds(const std::string& user, const std::string& authen) const {
    return company_.userById(user) != nullptr && authen == authenOf(user);
}
