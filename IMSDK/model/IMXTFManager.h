#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/IMXTFApp.h"
#include "IMSDK/model/IMXTFItem.h"
#include "IMSDK/model/IMXTFReply.h"
#include "IMSDK/model/IMXTFText.h"
#include "oskit/foundation/XmlEventListener.h"

// An XTF document: the content items of one message in order, with its writer and reader.
// A received document keeps at most MAX_READ_ITEMS items: what follows them is read as the text
// it shows, into one last text item, so that no document, however long, becomes a row, a piece
// on the screen and an object per item.
class IMXTFManager : public IMXTFItem, private oskit::XmlEventListener {
public:
    // A group holds at most 1000 members; a message that mentions every one of them alternates
    // some 2000 mentions and texts. Twice that is kept whole.
    static constexpr std::size_t MAX_READ_ITEMS = 4096;

    static std::shared_ptr<IMXTFManager> init();
    // A manager holding whatever items could be read from the document.
    static std::shared_ptr<IMXTFManager> initWithString(const std::optional<std::string>& document);

    void addItem(std::shared_ptr<IMXTFListEntry> item);
    // The manager's own list; callers may change it.
    IMXTFItemList& getItemList() { return itemList_; }
    const IMXTFItemList& getItemList() const { return itemList_; }

    std::string toXTFXml() const override;
    // Appends the items read from the document; always answers false.
    bool fromXTFXml(const std::optional<std::string>& document);
    // Removes the reply item read last, when the list still holds it; answers true.
    bool removeReplyXML();

private:
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void foundCharacters(std::string_view characters) override;
    void didEndElement(const std::string& name) override;
    void appendLocation();
    void appendReply();
    void setCardField(const std::string& lowerName);
    // Adds an item read from the document, or past the bound its text to the last item.
    void addReadItem(std::shared_ptr<IMXTFListEntry> item);

    std::optional<std::string> fileName_;
    std::optional<std::string> fileSize_;
    std::optional<std::string> fileHost_;
    std::optional<std::string> fileType_;
    std::string commonText_;
    std::shared_ptr<IMXTFApp> app_;
    std::optional<std::string> appText_;
    std::shared_ptr<IMXTFReply> reply_;
    // The text of what was read past the bound, the last item of the list.
    std::shared_ptr<IMXTFText> beyondBound_;
    std::string beyondBoundText_;
    IMXTFItemList itemList_;
};
