/*
 * Reduces a favourite's items to one row kind by counting the known types and joining their tags.
 * No counted item gives TEXT, two or more give MIXED, and a single one is looked up by its tag.
 */
#include "ZULPro/view/Collection/CollectShowType.h"

#include <map>
#include <string>

#include "IMSDK/model/XJAttach.h"

namespace {

// The tag of each counted item type; an empty tag counts the item without naming a kind.
const std::map<std::int32_t, std::string>& countedTags()
{
    static const std::map<std::int32_t, std::string> tags{
        {XJAttach::TYPE_TEXT(), "[text]"},         {XJAttach::TYPE_AT(), ""},
        {XJAttach::TYPE_SCREENSHOT(), "[pic]"},    {XJAttach::TYPE_FILE(), "[attach]"},
        {XJAttach::TYPE_FOLDER(), "[attach]"},     {XJAttach::TYPE_VOICE(), "[voice]"},
        {XJAttach::TYPE_VIDEO(), "[video]"},       {XJAttach::TYPE_AV_AUDIO(), "[av_audio]"},
        {XJAttach::TYPE_AV_VIDEO(), "[av_video]"}, {XJAttach::TYPE_LOCATION(), "[Location]"},
        {XJAttach::TYPE_APP(), "[APP]"}};
    return tags;
}

}  // namespace

long CollectShowType::of(const std::vector<std::shared_ptr<XJAttach>>& items)
{
    std::string typeText;
    std::size_t counted = 0;
    for (const auto& item : items) {
        const auto found = countedTags().find(item->type());
        // Unknown types are left out of the count, so a picture beside an unknown item is still
        // PICTURE.
        if (found == countedTags().end()) continue;
        ++counted;
        typeText += found->second;
    }
    if (counted == 0) return TEXT;
    // The number decides, not the variety: two pictures are MIXED, and so is a text with a
    // mention.
    if (counted >= 2) return MIXED;
    static const std::map<std::string, long> single{{"[pic]", PICTURE},         {"[attach]", FILES},
                                                    {"[voice]", VOICE},         {"[video]", VIDEO},
                                                    {"[av_audio]", AV_AUDIO},   {"[av_video]", AV_VIDEO},
                                                    {"[Location]", LOCATION},   {"[APP]", APP}};
    const auto kind = single.find(typeText);
    // A lone text or mention has no entry in the table and ends here as TEXT.
    return kind == single.end() ? TEXT : kind->second;
}
