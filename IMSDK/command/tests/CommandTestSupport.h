#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJBaseCommand.h"
#include "IMSDK/network/XJRequest.h"
#include "IMSDK/network/XJResponse.h"

// Commands as they travel: a received command built from its plain body text, and the body text
// that a built request writes. Prop lines are unordered on the wire, so bodies are compared
// with their prop lines sorted.
namespace commandtest {

// A received command of that code and head status whose body is `body`.
std::shared_ptr<XJResponse> receive(std::string_view body, int16_t code = 0, int8_t status = 0);

// A test name made of the case's description: letters and digits kept, the rest "_".
std::string testName(std::string_view description);

// Names parameterised cases after their description, in test names and in failure messages.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return testName(info.param.family);
    }
};

// The parser built from a received command.
template <class Parser>
std::shared_ptr<Parser> parse(const std::shared_ptr<XJResponse>& command) {
    return ABSResponse::make<Parser>(*command);
}

// The plain body that the command writes, prop lines sorted.
std::string bodyOf(XJBaseCommand& command);

// The body with its prop lines sorted.
std::string normalized(std::string_view body);

// Makes the facade's login info name this user and server id (none for an absent user).
void signIn(const std::optional<std::string>& userID, const std::optional<std::string>& ssid = std::nullopt);

// "name=value " for the golden descriptions of parsed fields; an absent value shows as "name=- ".
std::string F(std::string_view name, const std::optional<std::string>& value);
std::string F(std::string_view name, int64_t value);
std::string F(std::string_view name, const std::optional<std::vector<std::string>>& values);

// One row of a golden request table: the request a family builds, its command code and the
// body it must write.
struct RequestCase {
    const char* family;
    std::function<std::shared_ptr<XJBaseCommand>()> build;
    int16_t code;
    std::string body;
};

// One row of a golden reply table: a received body and head status, and the fields its parser
// must read, as described by `read`.
struct ReplyCase {
    const char* family;
    std::string body;
    int8_t status;
    std::function<std::string(const std::shared_ptr<XJResponse>&)> read;
    const char* fields;
};

// One row of a golden notice table: the notice body (its sub-type first) and the fields read
// from the command the envelope hands over.
struct NoticeCase {
    const char* family;
    const char* body;
    std::function<std::string(const std::shared_ptr<XJResponse>&)> read;
    const char* fields;
};

void PrintTo(const RequestCase& c, std::ostream* os);
void PrintTo(const ReplyCase& c, std::ostream* os);
void PrintTo(const NoticeCase& c, std::ostream* os);

// Checks that the built request carries the row's command code and writes the row's body.
void expectWritesItsBody(const RequestCase& c);

// Checks that the row's body, received with the row's status, reads as the row's fields.
void expectReadsItsFields(const ReplyCase& c);

// A head followed by a content-length prop and the document as the command's content.
std::string withContent(const std::string& head, const std::string& document);

// "id=… name=… ssid=… | " for each user, in list order.
std::string users(const std::vector<std::shared_ptr<XJUser>>& list);

}  // namespace commandtest
