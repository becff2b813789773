#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ZULPro/app/tests/JobOutput.h"
#include "ZULPro/app/tests/MainJobLaunch.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/ui/UIImage.h"

// The main job's meeting as a user launches it: three accounts of the loopback company in three
// processes, over real sockets to the company's messaging server, conference site, conference
// servers and media gateway.
namespace meeting_end_to_end {

using testing::HasSubstr;

// Pixels of the region that are neither black nor white: what a drawn video picture leaves.
int picturePixels(const oskit::ui::UIImage& screen, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = top; y < top + height; y += 4) {
        for (int x = left; x < left + width; x += 4) {
            const auto colour = screen.colorAtPixel(x, y);
            const double sum = colour.red() + colour.green() + colour.blue();
            count += sum > 0.3 && sum < 2.7;
        }
    }
    return count;
}

// The first line holding the pattern's match, with its groups; empty when none does.
std::smatch firstMatch(const std::string& output, const std::regex& pattern)
{
    std::smatch match;
    std::regex_search(output, match, pattern);
    return match;
}

TEST(MeetingEndToEndTest, ThreeAccountsMeetHearAndSeeEachOtherTakeTheFloorLeaveAndTheHostEndsIt)
{
    const auto screens = oskit::AppFolders::home() / "meeting-screens";
    // With the pictures and texts of the app's bundle, as scripts/run gives them: the conference
    // screen's palette and panels take their sizes from them.
    const Launch job = launchMainJob("--meeting --screens '" + screens.string() + "'", "ZUL_RESOURCES='" ZUL_BUNDLE "'");
    EXPECT_EQ(job.status, 0) << job.output;
    expectOnlyTheJobsLines(job.output);

    // Each side's app signed in through its own login board.
    const std::pair<const char*, const char*> sides[] = {{R"(\n)", "alice"}, {R"(\[bob\] )", "bob"},
                                                         {R"(\[carol\] )", "carol"}};
    for (const auto& [mark, account] : sides) {
        const std::regex signIn(std::string(mark) + R"(signing in to [0-9.]+:\d+ as )" + account +
                                "@loopback on the login board\n");
        EXPECT_FALSE(firstMatch(job.output, signIn).empty()) << account;
    }

    // The meeting the host created is the one the invitation named and each side joined.
    const auto created = firstMatch(job.output, std::regex(R"(\nAlice Archer created meeting (\d+)\n)"));
    ASSERT_FALSE(created.empty()) << job.output;
    const std::string meeting = created[1];
    EXPECT_THAT(job.output, HasSubstr("Alice Archer joined meeting " + meeting + " as participant"));
    EXPECT_THAT(job.output, HasSubstr("Alice Archer invites Bob Baker and Carol Chen (invitation 609)"));
    EXPECT_THAT(job.output, HasSubstr("Alice Archer lets everybody speak and send video"));
    for (const std::string name : {"Bob Baker", "Carol Chen"}) {
        const std::string mark = name == "Bob Baker" ? "[bob] " : "[carol] ";
        EXPECT_THAT(job.output, HasSubstr(mark + name + " received the invitation to \"Loopback review\", meeting " +
                                          meeting + ", from Alice Archer"));
        EXPECT_THAT(job.output, HasSubstr(mark + name + " joined meeting " + meeting + " as participant"));
    }

    // Each side heard speech at a level a voice has, and drew video frames of both others.
    const std::regex heard(R"((Alice Archer|Bob Baker|Carol Chen) hears the others speak: (\d+) seconds of speech, the loudest at (-?[\d.]+) dBFS)");
    int listeners = 0;
    for (auto line = std::sregex_iterator(job.output.begin(), job.output.end(), heard); line != std::sregex_iterator();
         ++line) {
        ++listeners;
        EXPECT_GE(std::stoi((*line)[2]), 2) << (*line)[0];
        const double level = std::stod((*line)[3]);
        EXPECT_GT(level, -50.0) << (*line)[0];
        EXPECT_LE(level, 0.0) << (*line)[0];
    }
    EXPECT_EQ(listeners, 3) << job.output;
    const std::regex frames(R"((\w+ \w+) received (\d+) video frames of (\w+ \w+))");
    int pairs = 0;
    for (auto line = std::sregex_iterator(job.output.begin(), job.output.end(), frames); line != std::sregex_iterator();
         ++line) {
        ++pairs;
        EXPECT_NE((*line)[1], (*line)[3]);
        EXPECT_GE(std::stoi((*line)[2]), 5) << (*line)[0];
    }
    EXPECT_EQ(pairs, 6) << job.output;

    // The host's shared picture reaches both others whole, the same size on every side, with the
    // stroke the host drew on it.
    const auto shared = firstMatch(job.output, std::regex(R"(\nAlice Archer shares a picture \((\d+) bytes\)\n)"));
    ASSERT_FALSE(shared.empty()) << job.output;
    EXPECT_GT(std::stoul(shared[1]), 0u);
    EXPECT_THAT(job.output, HasSubstr("Alice Archer draws a stroke on it"));
    for (const std::string mark : {"[bob] Bob Baker", "[carol] Carol Chen"}) {
        EXPECT_THAT(job.output, HasSubstr(mark + " sees Alice Archer's picture (" + std::string(shared[1]) +
                                          " bytes) with 1 stroke on it"));
    }

    // The floor, the departure and the end, in the order they happen.
    const char* const steps[] = {"[bob] Bob Baker raises a hand",  "Alice Archer sees Bob Baker raise a hand",
                                 "Alice Archer gives Bob Baker the floor", "[bob] Bob Baker has the floor",
                                 "Alice Archer sees Bob Baker speak", "[carol] Carol Chen left the meeting",
                                 "Alice Archer sees Carol Chen leave", "Alice Archer ended the meeting",
                                 "[bob] Bob Baker: the host ended the meeting"};
    std::size_t after = 0;
    for (const char* step : {steps[1], steps[2], steps[4], steps[6], steps[7]}) {
        const std::size_t at = job.output.find(step, after);
        ASSERT_NE(at, std::string::npos) << step << "\n" << job.output;
        after = at;
    }
    for (const char* step : steps) EXPECT_THAT(job.output, HasSubstr(step));

    // Each side wrote its screen at each step: the conference screen, turned to landscape. Once the
    // picture is shared, each shows two video panes on the left (its own camera's and another's
    // picture) and the orange picture with the stroke on the board beside them.
    // The attendees came to the meeting through the meeting list and the invitation's details.
    const std::vector<std::string> hostSteps = {"joined", "meeting", "picture", "floor"};
    std::vector<std::string> attendeeSteps = {"meetings", "details"};
    attendeeSteps.insert(attendeeSteps.end(), hostSteps.begin(), hostSteps.end());
    const auto stepFile = [](const std::string& side, const std::vector<std::string>& steps, const std::string& step) {
        const auto at = std::find(steps.begin(), steps.end(), step) - steps.begin() + 1;
        return (at < 10 ? "0" : "") + std::to_string(at) + "-" + side + "-" + step + ".png";
    };
    for (const std::string side : {"alice", "bob", "carol"}) {
        const auto& steps = side == "alice" ? hostSteps : attendeeSteps;
        for (const std::string& step : steps) EXPECT_TRUE(std::filesystem::exists(screens / stepFile(side, steps, step))) << side << " " << step;
        if (side != "alice") {
            // The details offer the Join button, drawn in the app's blue below the meeting's rows.
            const auto details = oskit::ui::UIImage::imageWithContentsOfFile((screens / stepFile(side, steps, "details")).string());
            ASSERT_NE(details, nullptr) << side;
            const auto join = details->colorAtPixel(details->pixelWidth() / 2, 727);
            EXPECT_GT(join.blue(), 0.7) << side;
            EXPECT_LT(join.red(), 0.3) << side;
        }
        const auto picture = oskit::ui::UIImage::imageWithContentsOfFile((screens / stepFile(side, steps, "picture")).string());
        ASSERT_NE(picture, nullptr) << side;
        // 667 by 375 points, drawn at twice the scale.
        ASSERT_EQ(picture->pixelWidth(), 1334);
        ASSERT_EQ(picture->pixelHeight(), 750);
        int panesWithVideo = 0;
        for (const int top : {90, 420}) panesWithVideo += picturePixels(*picture, 0, top, 400, 320) > 100;
        EXPECT_EQ(panesWithVideo, 2) << side;
        const auto board = picture->colorAtPixel(868, 300);
        EXPECT_GT(board.red(), 0.9) << side;
        EXPECT_NEAR(board.green(), 0.55, 0.1) << side;
        EXPECT_LT(board.blue(), 0.1) << side;
        // The blue stroke crosses the board's middle column on every side's board.
        int inPen = 0;
        for (int y = 90; y < 750; ++y) {
            const auto colour = picture->colorAtPixel(868, y);
            inPen += colour.blue() > 0.8 && colour.red() < 0.2 && colour.green() < 0.2;
        }
        EXPECT_GE(inPen, 2) << side;
    }

    // What each side heard is kept beside what it said.
    const auto heardFile = oskit::AppFolders::home() / "loopback" / "bob" / "Documents" / "scratch" / "meeting" /
                           "bob-hears.wav";
    EXPECT_GT(std::filesystem::file_size(heardFile), 16000u * 2) << heardFile;
}

TEST(MeetingEndToEndTest, ACompanyOfTwoCannotHoldTheMeeting)
{
    const auto file = oskit::AppFolders::home() / "two.json";
    std::ofstream(file) << R"({"users": [{"id": "u1", "account": "ann", "password": "demo", "name": "Ann"},
                                         {"id": "u2", "account": "ben", "password": "demo", "name": "Ben"}]})";
    const Launch job = launchMainJob("--meeting --company '" + file.string() + "'");
    EXPECT_EQ(job.status, 2);
    EXPECT_THAT(job.output, HasSubstr("the meeting needs three accounts in the loopback company"));
}

}  // namespace meeting_end_to_end
