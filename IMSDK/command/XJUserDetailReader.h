#pragma once

#include <map>
#include <optional>
#include <string>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJUser.h"

// Reads a user-detail document, a "u" element holding one "i" element per field whose "s1"
// names the field and whose text (plain or CDATA) is the value, into a user record. A value is
// all text since the previous end tag; keys are matched exactly, unknown ones change nothing.
class XJUserDetailReader : public XJXmlContentReader {
public:
    using Setter = void (*)(XJUser& user, const std::string& value);
    using Fields = std::map<std::string, Setter>;

    XJUserDetailReader(XJUser& user, const Fields& fields);

    // The fields of the detail reply, of the change reply and of the change notice.
    static const Fields& detailFields();
    static const Fields& changeReplyFields();
    static const Fields& changeNoticeFields();

private:
    void didStartDocument() override;
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void didEndElement(const std::string& name) override;
    void foundCharacters(std::string_view text) override;
    bool wantsCDATA() const override { return true; }
    void foundCDATA(std::string_view bytes) override;

    XJUser& user_;
    const Fields& fields_;
    std::optional<std::string> key_;
    std::string text_;
};
