/*
 * Checks how bracketed emoticon names in a text turn into picture attachments, from the shipped
 * name-to-picture map to the size and baseline of each picture. Two paths through
 * TextAttachmentManager are covered: converting a whole text, where pictures scale with the font,
 * and inserting one emoticon, where the size is fixed. Each test sets the resources folder before
 * it asks the shared manager for anything, since the map and the pictures are looked up there. A
 * name that cannot be resolved has to stay in the text as typed.
 */
#include <gtest/gtest.h>

#include "InputTestResources.h"
#include "ZULPro/view/message/input/EmojiTextAttachment.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/input/TextAttachmentManager.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/UIColor.h"

namespace {

using oskit::ui::NSAttributedString;
using oskit::ui::NSTextAttributes;

// Finds the attachment whose run starts exactly at the location; a position inside a longer run
// does not match. The result is null when there is no such run or its attachment is of another
// type. The pointer is borrowed from the text, which has to outlive it.
const EmojiTextAttachment* emojiAt(const NSAttributedString& text, std::size_t location)
{
    for (const auto& run : text.runs()) {
        if (run.range.location == location && run.attributes.textAttachment)
            return dynamic_cast<const EmojiTextAttachment*>(run.attributes.textAttachment.get());
    }
    return nullptr;
}

TEST(InlineEmoticonImages, ShippedMapCoversEveryEmoticonWithAPicture)
{
    useInputBundle();
    const auto& map = TextAttachmentManager::sharedManager().emojiRegularExpressionDict();
    // Equal sizes together with a hit for each name leave no emoticon without an entry and, as
    // long as names are unique, no surplus entry.
    ASSERT_EQ(map.size(), NSStringEmojiReplace::emoticons().size());
    for (const auto& emoticon : NSStringEmojiReplace::emoticons()) {
        auto image = map.find(std::string(emoticon.name));
        ASSERT_NE(image, map.end()) << emoticon.name;
        const auto picture = oskit::ui::UIImage::imageNamed(image->second);
        ASSERT_TRUE(picture) << image->second;
        EXPECT_EQ(picture->size().width, 22);
    }
}

TEST(InlineEmoticonImages, NamesBecomePicturesAndTheRestKeepsItsAttributes)
{
    useInputBundle();
    const auto& manager = TextAttachmentManager::sharedManager();
    NSTextAttributes red;
    red.foregroundColor = oskit::ui::UIColor::redColor();
    // The cases in order: a plain name, a name inside extra brackets, empty brackets, a leading
    // space, an unknown name, and Latin letters. Only the exact known names become pictures, at
    // positions 1 and 3 and just before the "z".
    NSAttributedString source("a[微笑][[大笑]] [] [ 微笑] [未知] [Hello] [微笑]z", red);
    const oskit::ui::UIFont font = oskit::ui::UIFont::systemFontOfSize(17);
    const auto result = manager.mutableAttributeStringWithEmojiText_withFont(source, font);

    const std::string a = oskit::ui::NSAttachmentCharacter;
    EXPECT_EQ(result.string(), "a" + a + "[" + a + "] [] [ 微笑] [未知] [Hello] " + a + "z");
    const auto* first = emojiAt(result, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->emojiTag, "[微笑]");
    ASSERT_TRUE(first->image);
    const double side = font.lineHeight() * 1.15;
    EXPECT_DOUBLE_EQ(first->emojiSize.width, side);
    // The picture is larger than the font's 17 points, and half of the excess goes below the
    // baseline. With a line height of 20 the side would be 23 and the offset -(23 - 17) * 0.5 =
    // -3.
    EXPECT_DOUBLE_EQ(first->bounds.origin.y, -(side - 17) * 0.5);
    ASSERT_NE(emojiAt(result, 3), nullptr);
    EXPECT_EQ(emojiAt(result, 3)->emojiTag, "[大笑]");
    // The text around the pictures keeps its colour, up to the last character.
    const std::size_t last = result.length() - 1;
    bool lastIsRed = false;
    for (const auto& run : result.runs()) {
        // The range is half open: its end is the first position after the run.
        if (run.range.location <= last && last < run.range.location + run.range.length && run.attributes.foregroundColor)
            lastIsRed = true;
    }
    EXPECT_TRUE(lastIsRed);
    // A known name in another letter case is a candidate but not in the map.
    EXPECT_EQ(manager.mutableAttributeStringWithEmojiText_withFont(NSAttributedString("[ok][OK]"), font).string(), "[ok]" + a);
}

TEST(InlineEmoticonImages, InsertedEmoticonIsAlways22Points)
{
    useInputBundle();
    const auto& manager = TextAttachmentManager::sharedManager();
    // A font of 40 points would give a much larger picture under the rule for whole texts, so 22
    // shows that the font does not count here.
    const auto inserted = manager.getInsertEmoijText_withFont("[囧]", oskit::ui::UIFont::systemFontOfSize(40));
    ASSERT_EQ(inserted.length(), 1u);
    const auto* picture = emojiAt(inserted, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->emojiTag, "[囧]");
    EXPECT_EQ(picture->bounds, (oskit::ui::CGRect{{0, -3}, {22, 22}}));
    EXPECT_EQ(manager.getInsertEmoijText_withFont("[未知]", {}).string(), "[未知]");
    // Without runs the unknown name carries no attributes either; it comes back as bare text.
    EXPECT_TRUE(manager.getInsertEmoijText_withFont("[未知]", {}).runs().empty());
}

TEST(InlineEmoticonImages, MissingMapOrPictureKeepsTheNames)
{
    const auto resources = oskit::AppFolders::home() / "Bundle";
    oskit::FileManager::createFolder(resources);
    // The map knows one name only, so "[大笑]" stays text here although the shipped map has it. The
    // file must be in place before the manager looks for it.
    oskit::FileManager::writeAtomically(resources / TextAttachmentManager::IMAGE_MAP_RESOURCE,
        "<plist version=\"1.0\"><dict><key>[微笑]</key><string>no_such_picture</string></dict></plist>");
    oskit::AppFolders::setResourcesFolder(resources);
    // The map has to come from the folder set just above, even if an earlier test in the same
    // process used the shipped one.
    const auto& manager = TextAttachmentManager::sharedManager();
    // The picture is missing, the attachment still stands for its name.
    const auto result = manager.mutableAttributeStringWithEmojiText_withFont(NSAttributedString("x[微笑][大笑]"), {});
    EXPECT_EQ(result.string(), std::string("x") + oskit::ui::NSAttachmentCharacter + "[大笑]");
    const auto* picture = emojiAt(result, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->image);
    EXPECT_EQ(picture->emojiTag, "[微笑]");
}

}  // namespace
