// Location, application and custom card cells: what they read of the sender's text and what a
// tap does with the sender's links.
#include <gtest/gtest.h>

#include "ZULPro/view/message/chat/cells/AppChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/ExtAppChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/LocationChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/tests/CellKindFixture.h"
#include "ZULPro/view/message/chat/model/tests/ItemKinds.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

namespace {
}  // namespace

// Adds to the fixture's record of raised signals the two other outcomes of a tap: the question on
// screen and the addresses the application opened.
class CardCells : public CellKindFixture {
protected:
    // The address the open question shows, none when nothing asks.
    std::optional<std::string> askedToOpen()
    {
        // The main queue is drained first, so an empty answer means that no question is coming,
        // not that it is still on its way.
        oskit::MainQueue::runUntilIdle();
        auto alert = std::dynamic_pointer_cast<UIAlertController>(controller()->presentedViewController());
        if (!alert) return std::nullopt;
        return alert->message();
    }

    void agree()
    {
        // A failed ASSERT leaves only this helper; the test calling it goes on and reports its own
        // checks too.
        ASSERT_TRUE(UITestDriver::tapText("Open"));
        oskit::MainQueue::runUntilIdle();
    }

    const std::vector<std::string>& opened() { return UIApplication::sharedApplication().openedURLs(); }
};

TEST_F(CardCells, LocationReadsWhatTheSendersTextHasAndNeverPastIt)
{
    struct Case {
        const char* name;
        bool incoming;
        const char* first;
        const char* second;
    };
    // Split at the semicolons, the third part is the address line and the fourth the name. An
    // empty or missing name becomes "Sharing location" and a missing address stays empty, down to
    // a text with no parts at all.
    for (const Case& c : {Case{"31.230400;121.473700;88 Century Ave;Tower A", true, "Tower A", "88 Century Ave"},
                          Case{"31.230400;121.473700;88 Century Ave;", true, "Sharing location", "88 Century Ave"},
                          Case{"31.2;121.4", false, "Sharing location", ""}, Case{"", false, "Sharing location", ""},
                          Case{";;;;;", true, "Sharing location", ""}}) {
        // The id is built from the case's texts, so every case stores a record of its own.
        auto row = rowOf(stored<XJNormalMsg>(std::string("loc") + c.first + c.name, {{LOCATION, c.name}}, c.incoming));
        ASSERT_EQ(row->message()->showType(), Message::SHOW_LOCATION) << c.name;
        auto cell = show<LocationChatCell_iPhone>(row);
        EXPECT_EQ(cell->locationName()->text(), c.first) << c.name;
        EXPECT_EQ(cell->locationInfo()->text(), c.second) << c.name;
        const auto content = row->contentF();
        EXPECT_EQ(cell->locImageView()->frame(), CGRectMake(content.minX() + (c.incoming ? 15 : 10), content.minY() + 13.5, 70, 70));
        // For an incoming row the name starts at 15 + 70 + 5 = 90 from the bubble's left edge, and
        // being 105 narrower than the bubble it ends 15 before the right edge.
        EXPECT_EQ(cell->locationName()->frame(), CGRectMake(cell->locImageView()->frame().maxX() + 5, content.minY() + 13.5,
                                                            content.size.width - 105, 35));
        // The second line begins where the first ends: 13.5 + 35 = 48.5.
        EXPECT_EQ(cell->locationInfo()->frame().minY(), content.minY() + 48.5);
        EXPECT_EQ(cell->locationName()->textColor(), c.incoming ? UIColor::blackColor() : UIColor::whiteColor());
    }
    auto row = rowOf(stored<XJNormalMsg>("tap", {{LOCATION, "1;2;street;place"}}));
    auto cell = show<LocationChatCell_iPhone>(row);
    raised.clear();
    // The casts give the picture and the two labels one type for the list; a tap on any of them
    // has to raise the same signal.
    for (const auto& view : {std::static_pointer_cast<UIView>(cell->locImageView()), std::static_pointer_cast<UIView>(cell->locationName()),
                             std::static_pointer_cast<UIView>(cell->locationInfo())})
        ASSERT_TRUE(UITestDriver::tap(*view));
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_EQ(raised[0].name, LocationChatCell_iPhone::SIGNAL_LOCATION_CLICK());
    // This any_cast throws unless the object is exactly a shared_ptr to Message, so it checks the
    // type as well as the row.
    EXPECT_EQ(std::any_cast<std::shared_ptr<Message>>(raised[2].object), row->message());
}

TEST_F(CardCells, ApplicationCardOpensItsLinkOnlyOnceTheUserAgrees)
{
    auto row = rowOf(stored<XJNormalMsg>("app", {{APP, "<a><title>Leave</title><desc>Apply now</desc>"
                                                       "<url>https://hr.example/leave</url></a>"}}));
    ASSERT_EQ(row->message()->showType(), Message::SHOW_APP);
    auto cell = show<AppChatCell_iPhone>(row);
    EXPECT_EQ(cell->locationName()->text(), "Leave");
    EXPECT_EQ(cell->locationInfo()->text(), "Apply now");
    ASSERT_TRUE(UITestDriver::tap(*cell->locationName()));
    EXPECT_EQ(askedToOpen(), "https://hr.example/leave");
    // The question is up, but nothing may open before the user answers it.
    EXPECT_TRUE(opened().empty());
    agree();
    EXPECT_EQ(opened(), std::vector<std::string>{"https://hr.example/leave"});

    // A card without a link, and a text that is no card, show an empty card that does nothing.
    for (const char* body : {"<a><title>No link</title></a>", "<a><title>broken"}) {
        // The same cell is used again, so the title and link of the "Leave" card have to be
        // cleared by a text that does not parse.
        cell->setMessageFrame(rowOf(stored<XJNormalMsg>(body, {{APP, body}})));
        ASSERT_TRUE(UITestDriver::tap(*cell->locationInfo()));
        EXPECT_EQ(cell->urlStr(), "") << body;
    }
    EXPECT_EQ(cell->locationName()->text(), "") << "nothing of the previous card stays";
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(CardCells, CustomCardTapFollowsItsTargetTypeAndAsksBeforeLeavingTheApp)
{
    // Set before any card is shown, since the targets below hold [webserver] in place of this
    // address.
    LoginModel::sharedInstance()->setWebserver("http://web.example:8080");
    auto showCard = [&](const std::string& id, const std::string& xml) {
        auto row = rowOf(stored<XJNormalMsg>(id, {{CUSTOM, xml}}));
        EXPECT_EQ(row->message()->showType(), Message::SHOW_CUSTOM);
        return show<ExtAppChatCell_iPhone>(row);
    };

    // Target type 1 stays in the app: the tap raises a signal with the card's data as JSON and
    // asks nothing.
    auto inApp = showCard("t1", "<c><custom_data><title>Vote</title><target>[webserver]/vote</target>"
                                "<target_type>1</target_type><app_code>v1</app_code></custom_data></c>");
    EXPECT_EQ(inApp->titleLabel()->text(), "Vote");
    ASSERT_TRUE(UITestDriver::tap(*inApp->contentBtn()));
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].name, ExtAppChatCell_iPhone::SIGNAL_URLCLICK());
    EXPECT_EQ(std::any_cast<Json::Value>(raised[0].object)["app_code"].asString(), "v1");
    EXPECT_FALSE(askedToOpen());

    // The mobile entries in ext win over the card's own target and type, so type 1 turns into 2
    // and the tap asks. The placeholder is filled in and the space becomes %20.
    auto mobile = showCard("t2", "<c><custom_data><target>http://pc.example/</target><target_type>1</target_type>"
                                 "<ext>{\"target_type_mobile\":2,\"target_mobile\":\"[webserver]/m?q=a b\"}</ext></custom_data></c>");
    ASSERT_TRUE(UITestDriver::tap(*mobile->contentBtn()));
    EXPECT_EQ(askedToOpen(), "http://web.example:8080/m?q=a%20b");
    agree();
    EXPECT_EQ(opened(), std::vector<std::string>{"http://web.example:8080/m?q=a%20b"});

    // Here the target stands directly under the root, without custom_data, and a scheme the app
    // does not know is still put to the user first.
    auto outside = showCard("t3", "<c><target>weird-app://do?x=1</target><target_type>3</target_type></c>");
    ASSERT_TRUE(UITestDriver::tap(*outside->contentBtn()));
    EXPECT_EQ(askedToOpen(), "weird-app://do?x=1");
    ASSERT_TRUE(UITestDriver::tapText("Cancel"));
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(opened().size(), 1u) << "refused, nothing opens";

    // Drops the signal of the first card, so the check at the end speaks for the cards below
    // alone.
    raised.clear();
    // An unlisted target type and a text that does not parse both make the tap do nothing.
    for (const char* xml : {"<c><target>http://x.example/</target><target_type>9</target_type></c>", "<c><title>broken"}) {
        auto card = showCard(xml, xml);
        ASSERT_TRUE(UITestDriver::tap(*card->contentBtn()));
    }
    // From here the system claims it can open no address, so even a type 2 card with a target must
    // leave the opened list at one entry.
    UIApplication::sharedApplication().setCanOpenURLTest([](const std::string&) { return false; });
    auto unopenable = showCard("t5", "<c><target>nope://x</target><target_type>2</target_type></c>");
    ASSERT_TRUE(UITestDriver::tap(*unopenable->contentBtn()));
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(CardCells, CustomMessageWithoutItsItemShowsAnEmptyCard)
{
    // The show type is forced onto a row without items, so the cell meets a custom message that
    // has no card text to read.
    auto row = rowShowing("none", {}, Message::SHOW_CUSTOM);
    auto cell = show<ExtAppChatCell_iPhone>(row);
    EXPECT_EQ(cell->titleLabel()->text(), "");
    // With no card the type falls back to 0, and the tap raises no signal.
    EXPECT_EQ(cell->target_type(), 0);
    ASSERT_TRUE(UITestDriver::tap(*cell->contentBtn()));
    EXPECT_TRUE(raised.empty());
    auto app = show<AppChatCell_iPhone>(rowShowing("none2", {}, Message::SHOW_APP));
    EXPECT_EQ(app->locationName()->text(), "");
}
