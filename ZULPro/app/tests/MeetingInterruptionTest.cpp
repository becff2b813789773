// A meeting interrupted at each of its steps by each interruption a user meets, alice's app in
// this process and bob's in a process of its own: whatever comes, the app ends its part of the
// meeting without a sanitizer report, leaves no screen open and the in-call flag cleared, and the
// next call and the next meeting work. Alice creates the meetings of the steps "creating" and
// "sharing" (bob joins the latter); bob hosts the others, to which alice is invited.
#include <gtest/gtest.h>

#include "ZULPro/app/tests/InterruptedApp.h"

namespace meeting_interruption_test {

enum class MeetingStep { creating, invited, joining, joined, sharing, leaving };

const char* nameOf(MeetingStep step)
{
    switch (step) {
    case MeetingStep::creating: return "creating";
    case MeetingStep::invited: return "invited";
    case MeetingStep::joining: return "joining";
    case MeetingStep::joined: return "joined";
    case MeetingStep::sharing: return "sharing";
    case MeetingStep::leaving: return "leaving";
    }
    return "?";
}

void PrintTo(MeetingStep step, std::ostream* out) { *out << nameOf(step); }

class MeetingInterruptionTest : public InterruptedApp,
                                public ::testing::WithParamInterface<std::tuple<MeetingStep, Interruption>> {
protected:
    // Alice's meeting, taken to the step.
    void reach(MeetingStep step)
    {
        const std::string topic = "Review";
        if (step == MeetingStep::creating) {
            // The site holds the creation: the conference screen waits for it.
            gate->setOpen(false);
            const int before = gate->arrived();
            createMeeting(topic);
            ASSERT_TRUE(runUntil([&] { return gate->arrived() > before; }));
            return;
        }
        if (step == MeetingStep::sharing) {
            createMeeting(topic);
            if (HasFatalFailure()) return;
            awaitJoined();
            if (HasFatalFailure()) return;
            ASSERT_TRUE(tellBob("join " + topic));
            sharePicture();
            return;
        }
        openBobsInvitation(topic);
        if (step == MeetingStep::invited || HasFatalFailure()) return;
        join();
        if (step == MeetingStep::joining || HasFatalFailure()) return;
        awaitJoined();
        if (step == MeetingStep::joined || HasFatalFailure()) return;
        startLeaving();
    }
};

TEST_P(MeetingInterruptionTest, EndsCleanlyAndTheNextCallAndMeetingWork)
{
    const auto [step, interruption] = GetParam();
    reach(step);
    if (HasFatalFailure()) return;
    interrupt(interruption);
    if (HasFatalFailure()) return;
    // The creation held at the site goes on (or is refused, where the site is out of reach).
    gate->setOpen(true);
    expectAllWellAfter(interruption);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeetingInterruptionTest,
    ::testing::Combine(::testing::Values(MeetingStep::creating, MeetingStep::invited, MeetingStep::joining,
                                         MeetingStep::joined, MeetingStep::sharing, MeetingStep::leaving),
                       ::testing::Values(Interruption::signedInElsewhere, Interruption::logOut, Interruption::appEnd,
                                         Interruption::peerLost, Interruption::conferenceUnreachable)),
    [](const auto& info) {
        return std::string(nameOf(std::get<0>(info.param))) + "_" + ::nameOf(std::get<1>(info.param));
    });

}  // namespace meeting_interruption_test
