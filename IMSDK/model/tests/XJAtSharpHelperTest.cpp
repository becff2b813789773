#include "IMSDK/model/XJAtSharpHelper.h"

#include <gtest/gtest.h>

#include "IMSDK/model/IMXTFAT.h"
#include "IMSDK/model/IMXTFSharp.h"
#include "IMSDK/model/IMXTFText.h"

namespace {

const int64_t NORMAL = XJAtSharpHelper::MODE_NORMAL();
const int64_t AT = XJAtSharpHelper::MODE_AT();
const int64_t SHARP = XJAtSharpHelper::MODE_SHARP();

// Each set as kind, content and span: "T'hi '0-3", "@'Li'3-6", "#'x'5-7".
std::vector<std::string> sets(const XJAtSharpHelper& helper)
{
    std::vector<std::string> out;
    for (const auto& set : helper.mXTFList()) {
        std::string kind;
        std::string content;
        if (auto text = std::dynamic_pointer_cast<IMXTFText>(set->mItem())) {
            kind = "T";
            content = text->content().value_or("");
        } else if (auto at = std::dynamic_pointer_cast<IMXTFAT>(set->mItem())) {
            kind = "@";
            content = at->content().value_or("");
        } else if (auto sharp = std::dynamic_pointer_cast<IMXTFSharp>(set->mItem())) {
            kind = "#";
            content = sharp->content().value_or("");
        }
        out.push_back(kind + "'" + content + "'" + std::to_string(set->mStartPos()) + "-" +
                      std::to_string(set->mStartPos() + set->mLength()));
    }
    return out;
}

using Sets = std::vector<std::string>;

// 'hi ' then a picked mention 'Li' then ' ok' typed at the end.
XJAtSharpHelper typedHiLiOk()
{
    XJAtSharpHelper helper;
    helper.changeToXTF_pos_before_count_mode_content("hi ", 0, 0, 3, NORMAL, std::nullopt);
    helper.changeToXTF_pos_before_count_mode_content("hi @", 3, 0, 1, NORMAL, std::nullopt);
    helper.changeToXTF_pos_before_count_mode_content("hi @Li", 4, 0, 2, AT, "Li");
    helper.changeToXTF_pos_before_count_mode_content("hi @Li ok", 6, 0, 3, NORMAL, std::nullopt);
    return helper;
}

} // namespace

TEST(XJAtSharpHelperTest, BuildingAtSendTime)
{
    XJAtSharpHelper helper;
    EXPECT_FALSE(helper.getXtfString().has_value());
    EXPECT_FALSE(helper.getXtfItems().has_value());

    helper.addIMXTFText("hi ");
    helper.addIMXTFAT("Li");
    helper.addIMXTFText(" ok");
    EXPECT_FALSE(helper.isEmpty());
    helper.initXtfMgr();
    EXPECT_EQ(helper.getXtfString(), "<XTF><Text>hi </Text><at>Li</at><Text> ok</Text></XTF>");
    ASSERT_EQ(helper.getXtfItems()->size(), 3u);
    EXPECT_EQ(helper.getXtfItems()->at(1), helper.mXTFList()[1]->mItem());

    // The content reflects the list as it was at the last build.
    helper.clear();
    EXPECT_TRUE(helper.isEmpty());
    EXPECT_EQ(helper.getXtfItems()->size(), 3u);
    helper.initXtfMgr();
    EXPECT_EQ(helper.getXtfString(), "<XTF></XTF>");
}

TEST(XJAtSharpHelperTest, LiveTrackingOfPickTypingAndBackspace)
{
    XJAtSharpHelper helper = typedHiLiOk();
    EXPECT_EQ(sets(helper), (Sets{"T'hi '0-3", "@'Li'3-6", "T' ok'6-9"}));
    helper.initXtfMgr();
    EXPECT_EQ(helper.getXtfString(), "<XTF><Text>hi </Text><at>Li</at><Text> ok</Text></XTF>");

    EXPECT_EQ(helper.getDelCount(6), 3);
    EXPECT_EQ(helper.getDelCount(3), -1);  // end of a text set
    EXPECT_EQ(helper.getDelCount(5), -1);  // inside the mention
    helper.changeToXTF_pos_before_count_mode_content("hi  ok", 3, 3, 0, NORMAL, std::nullopt);
    EXPECT_EQ(sets(helper), (Sets{"T'hi '0-3", "T' ok'3-6"}));
    helper.initXtfMgr();
    EXPECT_EQ(helper.getXtfString(), "<XTF><Text>hi </Text><Text> ok</Text></XTF>");
}

TEST(XJAtSharpHelperTest, TypingBeforeAnyPickRecordsNothing)
{
    XJAtSharpHelper helper;
    helper.changeToXTF_pos_before_count_mode_content("abc", 0, 0, 3, NORMAL, std::nullopt);
    helper.changeToXTF_pos_before_count_mode_content("ab", 2, 1, 0, NORMAL, std::nullopt);
    EXPECT_TRUE(helper.isEmpty());
}

TEST(XJAtSharpHelperTest, TypingAtItemBoundaries)
{
    // Between text and mention: joins the text, the mention moves right.
    XJAtSharpHelper before = typedHiLiOk();
    before.changeToXTF_pos_before_count_mode_content("hi x@Li ok", 3, 0, 1, NORMAL, std::nullopt);
    EXPECT_EQ(sets(before), (Sets{"T'hi x'0-4", "@'Li'4-7", "T' ok'7-10"}));

    // Between mention and text: goes in front of the text.
    XJAtSharpHelper after = typedHiLiOk();
    after.changeToXTF_pos_before_count_mode_content("hi @Lix ok", 6, 0, 1, NORMAL, std::nullopt);
    EXPECT_EQ(sets(after), (Sets{"T'hi '0-3", "@'Li'3-6", "T'x ok'6-10"}));

    // In front of a mention that starts the list: a text set of its own.
    XJAtSharpHelper first;
    first.changeToXTF_pos_before_count_mode_content("#go", 1, 0, 2, SHARP, "go");
    first.changeToXTF_pos_before_count_mode_content("z#go", 0, 0, 1, NORMAL, std::nullopt);
    EXPECT_EQ(sets(first), (Sets{"T'z'0-1", "#'go'1-4"}));
}

TEST(XJAtSharpHelperTest, RemovalsAcrossSets)
{
    // One character inside a mention takes the whole set; later sets move by one only.
    XJAtSharpHelper inside = typedHiLiOk();
    inside.changeToXTF_pos_before_count_mode_content("hi @i ok", 4, 1, 0, NORMAL, std::nullopt);
    EXPECT_EQ(sets(inside), (Sets{"T'hi '0-3", "T' ok'5-8"}));

    // From inside the first text to inside the last: both shortened, the mention gone.
    XJAtSharpHelper across = typedHiLiOk();
    across.changeToXTF_pos_before_count_mode_content("hok", 1, 6, 0, NORMAL, std::nullopt);
    EXPECT_EQ(sets(across), (Sets{"T'h'0-1", "T'ok'1-3"}));

    // A text set removed whole disappears.
    XJAtSharpHelper whole = typedHiLiOk();
    whole.changeToXTF_pos_before_count_mode_content("@Li ok", 0, 3, 0, NORMAL, std::nullopt);
    EXPECT_EQ(sets(whole), (Sets{"@'Li'0-3", "T' ok'3-6"}));
}

TEST(XJAtSharpHelperTest, PickInsideAndAtTheEndOfText)
{
    XJAtSharpHelper helper = typedHiLiOk();
    // An "@" typed inside ' ok', then a mention picked there, splits that text.
    helper.changeToXTF_pos_before_count_mode_content("hi @Li o@k", 8, 0, 1, NORMAL, std::nullopt);
    helper.changeToXTF_pos_before_count_mode_content("hi @Li o@Wuk", 9, 0, 2, AT, "Wu");
    EXPECT_EQ(sets(helper), (Sets{"T'hi '0-3", "@'Li'3-6", "T' o'6-8", "@'Wu'8-11", "T'k'11-12"}));

    // The trigger alone at the end: its text set stays, emptied, before the new item.
    XJAtSharpHelper onlyTrigger;
    onlyTrigger.changeToXTF_pos_before_count_mode_content("#a", 1, 0, 1, SHARP, "a");
    onlyTrigger.changeToXTF_pos_before_count_mode_content("#a@", 2, 0, 1, NORMAL, std::nullopt);
    onlyTrigger.changeToXTF_pos_before_count_mode_content("#a@Li", 3, 0, 2, AT, "Li");
    EXPECT_EQ(sets(onlyTrigger), (Sets{"#'a'0-2", "T''2-2", "@'Li'2-5"}));
    onlyTrigger.initXtfMgr();
    EXPECT_EQ(onlyTrigger.getXtfString(),
              "<XTF><sharp>a</sharp><Text></Text><at>Li</at></XTF>");
}

TEST(XJAtSharpHelperTest, PositionsCountUtf16UnitsAndCutsKeepWholeCharacters)
{
    // "😀" is two units: the pick after "😀 @" is at unit 4.
    XJAtSharpHelper helper;
    helper.changeToXTF_pos_before_count_mode_content("😀 @Li 中文", 4, 0, 2, AT, "Li");
    EXPECT_EQ(sets(helper), (Sets{"T'😀 '0-3", "@'Li'3-6", "T' 中文'6-9"}));

    // A removal starting inside the emoji's pair (outside the contract) leaves no broken half.
    helper.changeToXTF_pos_before_count_mode_content("x", 1, 1, 0, NORMAL, std::nullopt);
    EXPECT_EQ(sets(helper), (Sets{"T' '0-1", "@'Li'2-5", "T' 中文'5-8"}));
}

TEST(XJAtSharpHelperTest, ReportsOutsideTheContractAreIgnored)
{
    XJAtSharpHelper helper = typedHiLiOk();
    const Sets before = sets(helper);
    helper.changeToXTF_pos_before_count_mode_content("hi", 8, 0, 5, NORMAL, std::nullopt);
    helper.changeToXTF_pos_before_count_mode_content("Li", 0, 0, 2, AT, "Li");
    helper.changeToXTF_pos_before_count_mode_content("hi @Li ok", -1, 0, 1, NORMAL, std::nullopt);
    EXPECT_EQ(sets(helper), before);
}

TEST(XJAtSharpHelperTest, SelectionsLeaveTheInsideOfItems)
{
    XJAtSharpHelper helper = typedHiLiOk();  // mention spans 3-6
    struct Case {
        int64_t start, end, wantStart, wantEnd;
    };
    const Case cases[] = {
        {3, 3, 3, 3},  // caret at the start
        {6, 6, 6, 6},  // caret at the end
        {4, 4, 3, 3},  // nearer the start
        {5, 5, 6, 6},  // nearer the end
        {1, 2, 1, 2},  // range outside
        {1, 4, 1, 6},  // range ending inside grows over the item
        {5, 8, 3, 8},  // range starting inside grows over the item
        {4, 5, 3, 6},
    };
    for (const auto& c : cases) {
        const XTSelection result = helper.getNewSelection(XTSelection(c.start, c.end));
        EXPECT_EQ(result.mStart(), c.wantStart) << c.start << "-" << c.end;
        EXPECT_EQ(result.mEnd(), c.wantEnd) << c.start << "-" << c.end;
    }
}
