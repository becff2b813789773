/*
 * Builds received commands from plain body text and turns built requests back into comparable
 * text, so that the golden tables can be checked with string equality. A request row goes through
 * its builder, loses its frame head and is normalized before comparison, while a reply row goes
 * through receive and the row's own reader. The signed-in user is global state, so a test that
 * depends on it calls signIn before it parses.
 */
#include "IMSDK/command/tests/CommandTestSupport.h"

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJCmdHead.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/utilites/XJDataBuffer.h"

namespace commandtest {

std::shared_ptr<XJResponse> receive(std::string_view body, int16_t code, int8_t status) {
    auto command = std::make_shared<XJResponse>();
    command->getHead()->setCmdCode(code);
    command->getHead()->setCmdStatus(static_cast<uint8_t>(status));
    command->parseBodyBuffer_atOffset(XJDataBuffer(std::string(body)), 0);
    return command;
}

std::string bodyOf(XJBaseCommand& command) {
    const std::string frame = command.toBuffer().toBytes();
    // The clamp keeps substr from throwing when a frame is shorter than the head; the body is then
    // empty and the comparison fails normally.
    return normalized(frame.substr(std::min<std::size_t>(frame.size(), XJCmdHead::BufferLength())));
}

// The first line stays in front, the lines up to the blank one are sorted, and the rest is
// appended untouched: "x\nb:2\na:1\n\nzz\n" becomes "x\na:1\nb:2\n\nzz\n".
std::string normalized(std::string_view body) {
    std::size_t lineEnd = body.find('\n');
    if (lineEnd == std::string_view::npos) {
        return std::string(body);
    }
    std::string text(body.substr(0, lineEnd + 1));
    std::vector<std::string> props;
    std::size_t start = lineEnd + 1;
    while (start < body.size() && body[start] != '\n') {
        std::size_t end = body.find('\n', start);
        if (end == std::string_view::npos) {
            // A last prop line without a newline runs to the end of the body, and the next start
            // then equals the size and ends the loop.
            end = body.size() - 1;
        }
        props.emplace_back(body.substr(start, end - start + 1));
        start = end + 1;
    }
    std::sort(props.begin(), props.end());
    for (const std::string& prop : props) {
        text += prop;
    }
    text += body.substr(std::min(start, body.size()));
    return text;
}

void signIn(const std::optional<std::string>& userID, const std::optional<std::string>& ssid) {
    if (!userID) {
        XJSignedInUser::setLoginInfo(nullptr);
        return;
    }
    auto info = std::make_shared<XJLoginInfo>();
    info->setUserID(userID);
    info->setSSID(ssid);
    XJSignedInUser::setLoginInfo(info);
}

std::string testName(std::string_view description) {
    std::string name;
    for (char c : description) {
        // The cast matters because isalnum is undefined for negative char values.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

std::string F(std::string_view name, const std::optional<std::string>& value) {
    return std::string(name) + "=" + value.value_or("-") + " ";
}

std::string F(std::string_view name, int64_t value) {
    return std::string(name) + "=" + std::to_string(value) + " ";
}

std::string F(std::string_view name, const std::optional<std::vector<std::string>>& values) {
    if (!values) {
        return std::string(name) + "=- ";
    }
    std::string joined;
    for (std::size_t i = 0; i < values->size(); ++i) {
        // An empty list gives "name= ", which stays distinct from the "name=- " of an absent one.
        joined += (i ? "," : "") + (*values)[i];
    }
    return std::string(name) + "=" + joined + " ";
}

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.family; }

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.family; }

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.family; }

void expectWritesItsBody(const RequestCase& c) {
    std::shared_ptr<XJBaseCommand> request = c.build();
    EXPECT_EQ(request->getCmdCode(), c.code);
    EXPECT_EQ(bodyOf(*request), normalized(c.body));
}

void expectReadsItsFields(const ReplyCase& c) {
    EXPECT_EQ(c.read(receive(c.body, 0, c.status)), c.fields);
}

std::string withContent(const std::string& head, const std::string& document) {
    return head + "content-length:" + std::to_string(document.size()) + "\n\n" + document + "\n";
}

std::string users(const std::vector<std::shared_ptr<XJUser>>& list) {
    std::string text;
    for (const auto& u : list) {
        text += F("id", u->ID()) + F("name", u->name()) + F("ssid", u->ssid()) + "| ";
    }
    return text;
}

}  // namespace commandtest
