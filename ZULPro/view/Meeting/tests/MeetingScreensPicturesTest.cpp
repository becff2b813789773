// The meeting and live lists, a meeting's details and its participants, drawn under the tabs'
// blue bar with the app's pictures and compared with reference pictures: before and after the
// invitations arrive, and the participants as shown and as their owner edits them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ZULPro/common/NavigationBarLook.h"
#include "ZULPro/view/Meeting/MeetingAttendeeListBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingDetailBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"
#include "ZULPro/view/Meeting/resources/MeetingResources.h"
#include "ZULPro/view/Meeting/tests/MeetingScreenFixture.h"
#include "oskit/foundation/MainQueue.h"
#include "testing/pictures/ReferencePictures.h"

namespace meeting_screens_pictures_test {

class MeetingScreensPicturesTest : public MeetingScreenFixture {
protected:
    void SetUp() override
    {
        MeetingScreenFixture::SetUp();
        ASSERT_TRUE(MeetingResources::writeInto(oskit::AppFolders::resources()));
        NavigationBarLook::apply(*stack->navigationBar());
    }

    void showAttendees(bool canEdit)
    {
        auto list = oskit::board::Board::board<MeetingAttendeeListBoard_iPhone>();
        list->setAttendeeArray({storeUser("u2", "Bo"), storeUser("u3", "Cy")});
        list->setCanEdit(canEdit);
        push(list);
        window->layoutIfNeeded();
    }
};

TEST_F(MeetingScreensPicturesTest, EachListEmptyThenWithItsInvitationsNewestFirstAndTheUnreadMarked)
{
    for (const bool live : {false, true}) {
        const std::string kind = live ? "live" : "meeting";
        auto list = showList(live);
        EXPECT_TRUE(testkit::ReferencePictures::screenMatches(kind + "_list_empty"));

        storeInvitation(kind + "-read", live ? "LiveMeetReq" : "MeetReq", "1600000000000000", 1);
        storeInvitation(kind + "-new", live ? "LiveMeetReq" : "MeetReq", "1700000000000000");
        // The list reads its invitations again as it comes back on screen.
        push(oskit::board::Board::board());
        stack->popBoardAnimated(false);
        advance(0);
        window->layoutIfNeeded();
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2) << kind;
        EXPECT_TRUE(testkit::ReferencePictures::screenMatches(kind + "_list"));
        stack->popBoardAnimated(false);
        advance(0);
    }
}

TEST_F(MeetingScreensPicturesTest, TheDetailsAndTheirParticipantsAsShownAndAsEdited)
{
    storeUser("u2", "Bo");
    storeUser("u3", "Cy");
    MeetingModel record = storeInvitation("g1", "MeetReq", "1700000000000000");
    record.receiveUsers = "u3;u2";
    ASSERT_TRUE(record.save());
    auto details = showDetails(record);
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("meeting_details"));

    showAttendees(false);
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("meeting_participants"));
    stack->popBoardAnimated(false);
    advance(0);
    showAttendees(true);
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("meeting_participants_editable"));
}

}  // namespace meeting_screens_pictures_test
