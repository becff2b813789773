#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFListEntry.h"
#include "IMSDK/model/XJRecordField.h"
#include "oskit/foundation/XmlEventListener.h"

// An application card. It is no content item: it has no item writer of its own, and its XML
// form is what `content` builds from its fields.
class IMXTFApp : public IMXTFListEntry, private oskit::XmlEventListener {
public:
    // The card's "app" element built from code, title, desc, icon, url and ext.
    std::string content() const;
    // Stored only; `content` builds its text from the other fields.
    void setContent(std::optional<std::string> content) { storedContent_ = std::move(content); }

    // The card read back from `content`; absent when no app element could be read.
    std::shared_ptr<IMXTFApp> getAppMsg();

    XJ_TEXT(code, setCode)
    XJ_TEXT(title, setTitle)
    XJ_TEXT(desc, setDesc)
    XJ_TEXT(icon, setIcon)
    XJ_TEXT(ext, setExt)
    XJ_TEXT(url, setUrl)
    XJ_TEXT(appText, setAppText)
    XJ_FIELD(std::shared_ptr<IMXTFApp>, appMsg, setAppMsg)

private:
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void foundCharacters(std::string_view characters) override;
    void didEndElement(const std::string& name) override;

    std::optional<std::string> storedContent_;
};
