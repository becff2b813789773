/*
 * Lists the users a group lost, reusing the entry walk of the "EUA" class.
 */
#include "IMSDK/command/XJResponseNTE_GERA.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_GERA::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(1)));
    setGroupName(response.getParam(2));
    UserArray users;
    forEachMemberEntry(response, [&users](const std::string& entry, const std::string&) {
        auto user = std::make_shared<XJUser>();
        // The part before the first semicolon is enough: "U7;Ann" gives the id "u7", and an entry
        // without a name is kept too.
        user->setID(XJCommandText::lowercase(XJCommandText::split(entry, ";").front()));
        users.push_back(user);
    });
    setUserArray(std::move(users));
}
