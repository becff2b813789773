// The public-account records as the server and the stored messages give them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ZULPro/view/PublicAccount/service/ArticleList.h"
#include "ZULPro/view/PublicAccount/service/HistoryArticle.h"
#include "ZULPro/view/PublicAccount/service/PubListModel.h"
#include "ZULPro/view/PublicAccount/service/PublicMenuModel.h"
#include "ZULPro/view/PublicAccount/service/PublicModel.h"
#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"
#include "oskit/foundation/JsonText.h"

namespace {

// Takes the parsed value without a check, so the texts passed in must be valid JSON; broken input
// is tested through the records instead.
Json::Value json(const char* text) { return oskit::JsonText::parse(text).value(); }

TEST(PublicRecords, RepliesMapByTheirOwnKeys)
{
    // The middle element is a bare text and the first has an unknown key; neither may disturb the
    // records around it.
    const auto list = PubListModel::fromJSON(json(
        R"({"status":"1","data":[{"account_id":"a1","account_name":"News","is_follow":1,"extra":"x"},"odd",{"account_id":"a2"}]})"));
    ASSERT_EQ(list.data.size(), 2u) << "an element that is no object is passed over";
    // An absent field never equals a text, so this also proves that the name was read.
    EXPECT_EQ(list.data[0].account_name, "News");
    EXPECT_TRUE(list.data[0].isFollowed()) << "a number stands as its text";
    EXPECT_FALSE(list.data[1].isFollowed());
    EXPECT_FALSE(list.data[1].account_name.has_value());
    // The app code is the account id with gzh: in front.
    EXPECT_EQ(list.data[0].appcode(), "gzh:a1");

    const auto menu = PublicMenuModel::fromJSON(json(
        R"({"status":"1","data":{"menu_list":[{"menu_name":"A"},{"menu_name":"B","sub_menu_list":[{"menu_name":"B1","menu_url":"u"}]}]}})"));
    ASSERT_EQ(menu.data.menu_list.size(), 2u);
    EXPECT_TRUE(menu.data.menu_list[0].sub_menu_list.empty()) << "no sub_menu_list: an item without sub-items";
    // Going through at() makes an empty list throw and fail the test, where plain indexing would
    // read past the end.
    EXPECT_EQ(menu.data.menu_list[1].sub_menu_list.at(0).menu_url, "u");

    const auto history = HistoryArticle::fromJSON(json(
        R"({"status":"1","data":{"count":"12","block_list":[{"block_id":"7","publish_time":"1","article_list":[{"article_id":"x"}]}]}})"));
    EXPECT_EQ(history.data.count, 12) << "a count given as text";
    EXPECT_EQ(history.data.block_list.at(0).article_list.at(0).article_id, "x");
    // A text under data that holds no JSON object gives an empty record and not an error.
    EXPECT_TRUE(HistoryArticle::fromJSON(json(R"({"data":"nonsense"})")).data.block_list.empty());
}

TEST(PublicRecords, StatusAndFlagsReadAsTheServerMeansThem)
{
    // Only the integer counts: -1 is a success because it is not zero, while an empty text, a word
    // and an absent status are all failures.
    struct Case {
        std::optional<std::string> status;
        bool success;
    } cases[] = {{"1", true}, {"2", true}, {"-1", true}, {"0", false}, {"", false}, {"abc", false}, {std::nullopt, false}};
    for (const auto& c : cases) EXPECT_EQ(PublicRecordReader::isSuccess(c.status), c.success) << c.status.value_or("(absent)");
    EXPECT_TRUE(PublicRecordReader::isTrue(Json::Value("1")));
    EXPECT_TRUE(PublicRecordReader::isTrue(Json::Value("true")));
    EXPECT_TRUE(PublicRecordReader::isTrue(Json::Value(1)));
    EXPECT_FALSE(PublicRecordReader::isTrue(Json::Value("0")));
    // A null value, which is what a missing key gives, reads as false.
    EXPECT_FALSE(PublicRecordReader::isTrue(Json::Value()));
}

// Values outside the 64-bit range must stop at its nearest end and not wrap round.
TEST(PublicRecords, CountsPastTheirRangeReadAsTheLargestValue)
{
    constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
    constexpr auto kSmallest = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* count;
        std::int64_t read;
    } cases[] = {{"18446744073709551615", kLargest}, {"9223372036854775808", kLargest}, {"1e300", kLargest},
                 {"-1e300", kSmallest},           {"12.9", 12},                       {"\"99999999999999999999\"", kLargest},
                 {"[1]", 0},                      {"{}", 0}};
    for (const auto& c : cases) {
        // The case is pasted into the JSON unquoted, so it arrives as a number, a text or a
        // container just as it is written in the table.
        const std::string reply = std::string(R"({"data":{"count":)") + c.count + "}}";
        EXPECT_EQ(HistoryArticle::fromJSON(json(reply.c_str())).data.count, c.read) << c.count;
        const std::string block = std::string(R"({"block_type":)") + c.count + "}";
        // The same cases go through a second record, so both count fields must keep to the same
        // limits.
        EXPECT_EQ(ArticleList::fromJSON(json(block.c_str())).block_type, c.read) << c.count;
    }
}

TEST(PublicRecords, AMessageContentGivesItsRecordWithTheBlock)
{
    // The block inside ext can come as JSON text or as child elements; both forms describe the
    // same block here and must give the same record.
    const std::string asText =
        R"(<msg><app_name>News &amp; Notes</app_name><app_code>gzh:a1</app_code><target_type>1</target_type>)"
        R"(<ext>{"account_id":"a1","block_id":"3","block_type":"1","article_list":[{"article_id":"7"}]}</ext></msg>)";
    const std::string asElements =
        R"(<msg><app_name>News &amp; Notes</app_name><app_code>gzh:a1</app_code><target_type>1</target_type>)"
        R"(<ext><account_id>a1</account_id><block_id>3</block_id><block_type>1</block_type></ext></msg>)";
    const auto text = PublicModel::fromContentXml(asText);
    EXPECT_EQ(text.app_name, "News & Notes");
    // Stops here when the block is absent, as the lines below reach into it.
    ASSERT_TRUE(text.ext);
    EXPECT_EQ(text.ext->block_type, 1) << "a block type given as text";
    EXPECT_EQ(text.ext->article_list.at(0).article_id, "7");
    const auto elements = PublicModel::fromContentXml(asElements);
    ASSERT_TRUE(elements.ext);
    // Compared with the other form and not with a literal, so the two cannot drift apart
    // unnoticed.
    EXPECT_EQ(elements.ext->block_id, text.ext->block_id);
    EXPECT_EQ(elements.ext->block_type, text.ext->block_type);

    // These are an empty text, a text that is no XML, a block whose JSON is cut off, and a name
    // one level too deep. The last shows that the name is not picked up from inside app_data.
    for (const char* broken : {"", "not xml", "<msg><ext>{broken</ext></msg>", "<msg><app_data><app_name>x</app_name></app_data></msg>"}) {
        const auto record = PublicModel::fromContentXml(broken);
        EXPECT_FALSE(record.ext) << broken;
        EXPECT_FALSE(record.app_name) << broken;
    }
}

}  // namespace
