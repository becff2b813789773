#include <gtest/gtest.h>

#include "InputTestResources.h"
#include "ZULPro/view/message/input/InputTextAttachCache.h"
#include "ZULPro/view/message/input/NSAttributedStringEmojiExtension.h"
#include "ZULPro/view/message/input/TextAttachmentManager.h"

namespace {

using oskit::ui::NSAttributedString;
using oskit::ui::NSRange;
using Ext = NSAttributedStringEmojiExtension;

NSAttributedString displayed(const std::string& plain)
{
    useInputBundle();
    return TextAttachmentManager::sharedManager().mutableAttributeStringWithEmojiText_withFont(NSAttributedString(plain), {});
}

std::shared_ptr<InputAttachItem> mention(std::size_t location, const std::string& name, const std::string& uid = "7")
{
    auto item = std::make_shared<InputAttachItem>();
    item->name = "@" + name + " ";
    item->uid = uid;
    item->content = uid + ";" + name;
    item->range = {location, name.size() + 2};
    return item;
}

std::vector<std::size_t> locations(const InputTextAttachCache& cache)
{
    std::vector<std::size_t> result;
    for (const auto& item : cache.items()) result.push_back(item->range.location);
    return result;
}

TEST(InputTextModel, DisplayedPlainAndRealPositions)
{
    const auto text = displayed("a[微笑]b[囧]c");
    EXPECT_EQ(text.length(), 5u);
    EXPECT_EQ(Ext::getPlainString(text), "a[微笑]b[囧]c");
    EXPECT_EQ(Ext::getRealRange(text, {2, 0}), (NSRange{5, 0}));   // "b": after "/:wx"
    EXPECT_EQ(Ext::getRealRange(text, {1, 0}), (NSRange{1, 0}));   // the emoticon's own code starts there
    EXPECT_EQ(Ext::getRealRange(text, {4, 1}), (NSRange{13, 1}));  // "c": after "/:jiong" (+6)
    EXPECT_EQ(Ext::realEmojiRange(text, {1, 1}), (NSRange{1, 4}));
    EXPECT_EQ(Ext::realEmojiRange(text, {3, 1}), (NSRange{6, 7}));
    EXPECT_EQ(Ext::realEmojiRange(text, {0, 5}), (NSRange{0, 14}));
    // Real to displayed, at the end and inside the text.
    const std::pair<std::size_t, std::size_t> realToShown[] = {
        {14, 5}, {0, 0}, {1, 1}, {5, 2}, {6, 3}, {13, 4}, {3, 1}, {9, 3}};
    for (const auto& [real, shown] : realToShown) EXPECT_EQ(Ext::getFakeRange(text, {real, 2}), (NSRange{shown, 2})) << real;
    // Every displayed position maps there and back.
    for (std::size_t shown = 0; shown <= text.length(); ++shown)
        EXPECT_EQ(Ext::getFakeRange(text, Ext::getRealRange(text, {shown, 0})).location, shown);
    EXPECT_EQ(Ext::getPlainString(displayed("")), "");
}

TEST(InputTextModel, BackspaceDeletesAMentionWhole)
{
    InputTextAttachCache cache;
    cache.addItem(mention(2, "bob"));  // "@bob " at 2..7
    cache.addItem(mention(9, "amy"));  // at 9..14
    EXPECT_EQ(cache.cacheRemoveAt(7), (NSRange{2, 5}));
    EXPECT_EQ(locations(cache), (std::vector<std::size_t>{4}));
    EXPECT_EQ(cache.cacheRemoveAt(3), (NSRange{2, 1}));  // an ordinary character
    EXPECT_EQ(locations(cache), (std::vector<std::size_t>{3}));
    EXPECT_EQ(cache.cacheRemoveAt(0), (NSRange{0, 0}));
    EXPECT_EQ(cache.itemCount(), 1u);
}

TEST(InputTextModel, EditsShiftOrDropMentions)
{
    InputTextAttachCache cache;
    cache.addItem(mention(10, "bob"));  // 10..15
    cache.removeAtRange_length({10, 0}, 2);  // typing at its first character moves it
    EXPECT_EQ(locations(cache), (std::vector<std::size_t>{12}));
    cache.removeAtRange_length({17, 0}, 3);  // typing right behind it leaves it
    EXPECT_EQ(locations(cache), (std::vector<std::size_t>{12}));
    cache.removeAtRange_length({0, 4}, 1);  // a shorter text before it
    EXPECT_EQ(locations(cache), (std::vector<std::size_t>{9}));
    cache.removeAtRange_length({10, 0}, 1);  // inside it: dropped
    EXPECT_EQ(cache.itemCount(), 0u);

    cache.addItem(mention(10, "bob"));
    cache.removeAtRange_length({12, 5}, 0);  // a selection over part of it
    EXPECT_EQ(cache.itemCount(), 0u);

    cache.addItem(mention(10, "bob"));
    cache.addItem(mention(20, "amy"));
    cache.removeAtRange({15, 5});  // deletion up to the start of the second drops it
    EXPECT_EQ(locations(cache), (std::vector<std::size_t>{10}));
    cache.removeAtRange({0, 10});  // ending right at the first's start drops it as well
    EXPECT_EQ(cache.itemCount(), 0u);
    cache.addItem(mention(10, "bob"));
    cache.removeAtRange({15, 3});  // starting at its end keeps it
    EXPECT_EQ(locations(cache), (std::vector<std::size_t>{10}));
}

TEST(InputTextModel, CaretLeavesAMentionByItsNearerEnd)
{
    InputTextAttachCache cache;
    EXPECT_EQ(cache.selectedOffset({3, 0}), 0);
    cache.addItem(mention(10, "bob"));
    const std::pair<std::size_t, std::int64_t> cases[] = {{10, 0}, {11, -1}, {12, 3}, {13, 2}, {14, 1}, {15, 0}, {16, 0}};
    for (const auto& [caret, offset] : cases) EXPECT_EQ(cache.selectedOffset({caret, 4}), offset) << caret;
}

TEST(InputTextModel, AddingBeforeAnExistingMentionKeepsTheOrder)
{
    InputTextAttachCache cache;
    cache.addItem(mention(4, "amy"));
    cache.addItem(mention(0, "bob"));
    cache.sort();
    EXPECT_EQ(locations(cache), (std::vector<std::size_t>{0, 9}));
    EXPECT_EQ(cache.item("@bob ")->range.location, 0u);
    EXPECT_EQ(cache.removeName("@amy ")->range.location, 9u);
    EXPECT_EQ(cache.removeName("@amy "), nullptr);
    EXPECT_EQ(locations(cache), (std::vector<std::size_t>{0}));
}

TEST(InputTextModel, SendPiecesNeverLoseTextToStaleOrForgedItems)
{
    using Piece = InputTextAttachCache::Piece;
    InputTextAttachCache cache;
    const std::string text = "hi @bob  and @amy !";
    cache.addItem(mention(3, "bob", "7"));
    cache.addItem(mention(13, "amy", "9"));
    EXPECT_EQ(cache.piecesOfText(text), (std::vector<Piece>{
        {false, "hi "}, {true, "7;bob"}, {false, " and "}, {true, "9;amy"}, {false, "!"}}));

    // An item beyond the end of the text cuts nothing and the trailing text stays.
    cache.clean();
    cache.addItem(mention(3, "bob", "7"));
    cache.addItem(mention(40, "amy", "9"));
    EXPECT_EQ(cache.piecesOfText(text), (std::vector<Piece>{{false, "hi "}, {true, "7;bob"}, {false, " and @amy !"}}));

    // A content without its name field is no mention: its characters go out as text.
    cache.clean();
    auto forged = mention(3, "bob");
    forged->content = "7";
    cache.addItem(forged);
    EXPECT_EQ(cache.piecesOfText(text), (std::vector<Piece>{{false, text}}));

    // Overlapping items: the later one is text.
    cache.clean();
    cache.setItems({mention(3, "bob"), mention(5, "ob")});
    EXPECT_EQ(cache.piecesOfText("hi @bob x"), (std::vector<Piece>{{false, "hi "}, {true, "7;bob"}, {false, "x"}}));
    EXPECT_TRUE(InputTextAttachCache().piecesOfText("").empty());
}

TEST(InputTextModel, MentionContentNeedsBothFields)
{
    EXPECT_EQ(InputAttachItem::userOfContent("7;bob"), std::make_pair(std::string("7"), std::string("bob")));
    EXPECT_EQ(InputAttachItem::userOfContent("7;a;b"), std::make_pair(std::string("7"), std::string("a;b")));
    EXPECT_EQ(InputAttachItem::userOfContent("7;"), std::make_pair(std::string("7"), std::string()));
    for (const char* forged : {"", "7", ";bob"}) EXPECT_FALSE(InputAttachItem::userOfContent(forged).has_value()) << forged;
}

}  // namespace
