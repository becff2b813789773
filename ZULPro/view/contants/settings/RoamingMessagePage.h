#pragma once
// The company web server's page of a chat's messages kept on the server ("Chat history"), opened
// with an access token for a group or a user.

#include <memory>
#include <string>

class WebBoard_iPhone;

class RoamingMessagePage {
public:
    // `type` is "group" or "user". Empty when no one is signed in.
    static std::string address(const std::string& type, const std::string& chaterID, const std::string& chaterName);
    static std::shared_ptr<WebBoard_iPhone> board(const std::string& type, const std::string& chaterID,
                                                  const std::string& chaterName);
};
