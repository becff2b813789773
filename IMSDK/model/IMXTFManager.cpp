/*
 * Reads an XTF document through XML events into one ordered item list and writes that list back.
 * Start tags save attributes, character data gathers in shared buffers, and an end tag turns both
 * into an item, then empties the buffers. Each item read goes through addReadItem, which bounds
 * the list and folds the overflow into one last text item. That item gets its text only when
 * parsing has ended.
 */
#include "IMSDK/model/IMXTFManager.h"

#include <exception>

#include "IMSDK/model/IMXTFAT.h"
#include "IMSDK/model/IMXTFFile.h"
#include "IMSDK/model/IMXTFLocation.h"
#include "IMSDK/model/IMXTFSharp.h"
#include "IMSDK/model/IMXTFText.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/foundation/XmlEventReader.h"

namespace {

int32_t int32Value(const std::optional<std::string>& text)
{
    return oskit::NumberText::intValue(text.value_or(""));
}

// What an item shows as text in a chat: a mention its name after "@", a file its name, a place
// its name, a card its title; a quote nothing.
std::string shownText(const IMXTFListEntry& entry)
{
    if (const auto* text = dynamic_cast<const IMXTFText*>(&entry))
        return text->content().value_or("");
    if (const auto* mention = dynamic_cast<const IMXTFAT*>(&entry)) {
        // Fields are separated by ";", so "7;Ann" shows as "@Ann "; a mention without a second
        // field shows nothing.
        const auto fields = oskit::TextPieces::split(mention->content().value_or(""), ";");
        return fields.size() > 1 ? "@" + fields[1] + " " : "";
    }
    if (const auto* topic = dynamic_cast<const IMXTFSharp*>(&entry))
        return topic->content().value_or("");
    if (const auto* file = dynamic_cast<const IMXTFFile*>(&entry))
        return file->name().value_or("");
    if (const auto* place = dynamic_cast<const IMXTFLocation*>(&entry))
        return place->locName().value_or("");
    if (const auto* card = dynamic_cast<const IMXTFApp*>(&entry))
        return card->title().value_or("");
    return "";
}


} // namespace

std::shared_ptr<IMXTFManager> IMXTFManager::init()
{
    return std::make_shared<IMXTFManager>();
}

std::shared_ptr<IMXTFManager> IMXTFManager::initWithString(const std::optional<std::string>& document)
{
    auto manager = init();
    manager->fromXTFXml(document);
    return manager;
}

void IMXTFManager::addItem(std::shared_ptr<IMXTFListEntry> item)
{
    itemList_.push_back(std::move(item));
}

std::string IMXTFManager::toXTFXml() const
{
    std::string document = "<XTF>";
    for (const auto& entry : itemList_) {
        // A card read from a received document is written back in its own form.
        if (auto card = std::dynamic_pointer_cast<IMXTFApp>(entry))
            document += card->content();
        else if (auto item = std::dynamic_pointer_cast<IMXTFItem>(entry))
            document += item->toXTFXml();
    }
    document += "</XTF>";
    return document;
}

bool IMXTFManager::removeReplyXML()
{
    // The comparison is by pointer, so an equal reply added separately stays in the list.
    if (reply_)
        std::erase(itemList_, std::static_pointer_cast<IMXTFListEntry>(reply_));
    return true;
}

void IMXTFManager::addReadItem(std::shared_ptr<IMXTFListEntry> item)
{
    // One place is held back for the overflow item: starting from an empty list, 4095 items are
    // kept as they are, and the next one creates the text item as the 4096th.
    if (itemList_.size() + 1 < MAX_READ_ITEMS) {
        addItem(std::move(item));
        return;
    }
    if (!beyondBound_) {
        beyondBound_ = IMXTFText::init(std::string());
        addItem(beyondBound_);
    }
    // Only the shown text survives here; the item itself is dropped.
    beyondBoundText_ += shownText(*item);
}

bool IMXTFManager::fromXTFXml(const std::optional<std::string>& document)
{
    if (!document)
        return false;
    try {
        oskit::XmlEventReader reader(*this);
        reader.parse(*document);
    } catch (const std::exception&) {
        // Items added before the failure stay in the list, and the overflow text gathered so far
        // is still stored below.
        XJLog::e_andInfo("-[IMXTFManager fromXTFXml:]", "failed yo parse xml");
    }
    if (beyondBound_)
        beyondBound_->setContent(beyondBoundText_);
    return false;
}

void IMXTFManager::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes)
{
    // Case is ignored, so the "<Text>" that the writer produces matches "text".
    const std::string lower = oskit::TextCase::asciiLowercase(name);
    if (lower == "file") {
        fileName_ = attributes.value("name");
        fileSize_ = attributes.value("size");
        fileHost_ = attributes.value("fshost");
        fileType_ = attributes.value("type");
    } else if (lower == "app") {
        app_ = std::make_shared<IMXTFApp>();
        app_->setCode(attributes.value("code"));
    }
    // Without characters the buffer stays null, so a card field from an empty element becomes null
    // and not an empty string.
    appText_.reset();
}

void IMXTFManager::foundCharacters(std::string_view characters)
{
    // One run of text may arrive in several calls, so both buffers append.
    commonText_.append(characters);
    if (!appText_)
        appText_.emplace();
    appText_->append(characters);
}

void IMXTFManager::didEndElement(const std::string& name)
{
    const std::string lower = oskit::TextCase::asciiLowercase(name);
    if (lower == "file") {
        addReadItem(IMXTFFile::initWithName_andSize_andType_andInfo_andHost(
            fileName_, int32Value(fileSize_), int32Value(fileType_), commonText_, fileHost_));
    } else if (lower == "at") {
        addReadItem(IMXTFAT::init(commonText_));
    } else if (lower == "sharp") {
        addReadItem(IMXTFSharp::init(commonText_));
    } else if (lower == "text") {
        addReadItem(IMXTFText::init(commonText_));
    } else if (lower == "location") {
        appendLocation();
    } else if (lower == "original") {
        appendReply();
    } else if (lower == "title" || lower == "desc" || lower == "icon" || lower == "url" ||
               lower == "ext") {
        setCardField(lower);
    } else if (lower == "app") {
        if (app_)
            addReadItem(app_);
    }
    // This runs for unknown elements too, so their text does not leak into the next item.
    commonText_.clear();
    appText_.reset();
}

void IMXTFManager::appendLocation()
{
    if (commonText_.find(';') == std::string::npos)
        return;
    const auto parts = oskit::TextPieces::split(commonText_, ";");
    // "1.5;2.5;Road;Cafe" gives an item, three parts give none, and parts after the fourth are not
    // used.
    if (parts.size() < 4)
        return;
    addReadItem(IMXTFLocation::initWithLatitude_andLongitude_andLocationInfo_andLocationName(
        oskit::NumberText::doubleValue(parts[0]), oskit::NumberText::doubleValue(parts[1]), parts[2], parts[3]));
}

void IMXTFManager::appendReply()
{
    if (commonText_.find(';') == std::string::npos)
        return;
    const auto parts = oskit::TextPieces::split(commonText_, ";");
    auto reply = IMXTFReply::initWithMsgID_userName(parts[0], parts[1]);
    // This must precede addReadItem and use the same bound: a reply past it never enters the list,
    // so removeReplyXML keeps pointing at the last one that did.
    if (itemList_.size() + 1 < MAX_READ_ITEMS)
        reply_ = reply;
    addReadItem(std::move(reply));
}

void IMXTFManager::setCardField(const std::string& lowerName)
{
    // Such an element before the first card has nowhere to go and is ignored.
    if (!app_)
        return;
    if (lowerName == "title")
        app_->setTitle(appText_);
    else if (lowerName == "desc")
        app_->setDesc(appText_);
    else if (lowerName == "icon")
        app_->setIcon(appText_);
    else if (lowerName == "url")
        app_->setUrl(appText_);
    else
        app_->setExt(appText_);
}
