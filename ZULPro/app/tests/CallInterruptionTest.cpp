// A one-to-one call interrupted at each of its steps by each interruption a user meets, alice's
// app in this process and bob's in a process of its own: whatever comes, the app ends the call
// without a sanitizer report, leaves no screen open and the in-call flag cleared, and the next call
// and the next meeting work.
#include <gtest/gtest.h>

#include "ZULPro/app/tests/InterruptedApp.h"

namespace call_interruption_test {

enum class CallStep { ringingOut, ringingIn, answeredAndJoining, inTalk, leaving };

const char* nameOf(CallStep step)
{
    switch (step) {
    case CallStep::ringingOut: return "ringingOut";
    case CallStep::ringingIn: return "ringingIn";
    case CallStep::answeredAndJoining: return "answeredAndJoining";
    case CallStep::inTalk: return "inTalk";
    case CallStep::leaving: return "leaving";
    }
    return "?";
}

void PrintTo(CallStep step, std::ostream* out) { *out << nameOf(step); }

class CallInterruptionTest : public InterruptedApp,
                             public ::testing::WithParamInterface<std::tuple<CallStep, Interruption>> {
protected:
    // Alice's call, taken to the step.
    void reach(CallStep step)
    {
        if (step == CallStep::ringingOut) {
            callBob();
            return;
        }
        bobCalls();
        if (step == CallStep::ringingIn || HasFatalFailure()) return;
        answer();
        if (step == CallStep::answeredAndJoining || HasFatalFailure()) return;
        awaitTalk();
        if (step == CallStep::inTalk || HasFatalFailure()) return;
        hangUp();
    }
};

TEST_P(CallInterruptionTest, EndsCleanlyAndTheNextCallAndMeetingWork)
{
    const auto [step, interruption] = GetParam();
    reach(step);
    if (HasFatalFailure()) return;
    interrupt(interruption);
    if (HasFatalFailure()) return;
    expectAllWellAfter(interruption);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallInterruptionTest,
    ::testing::Combine(::testing::Values(CallStep::ringingOut, CallStep::ringingIn, CallStep::answeredAndJoining,
                                         CallStep::inTalk, CallStep::leaving),
                       ::testing::Values(Interruption::signedInElsewhere, Interruption::logOut, Interruption::appEnd,
                                         Interruption::peerLost, Interruption::conferenceUnreachable)),
    [](const auto& info) {
        return std::string(nameOf(std::get<0>(info.param))) + "_" + ::nameOf(std::get<1>(info.param));
    });

}  // namespace call_interruption_test
