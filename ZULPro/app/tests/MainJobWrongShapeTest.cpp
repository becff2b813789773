/*
 * Runs the main job as a separate launch against malformed JSON and judges it by its exit status
 * and captured output. One test writes company files and passes them by `--company`; the other
 * plants a keychain under a home of its own and signs in to a loopback company running in the
 * test. Both finish each launch with the same check that no exception text leaked, and the
 * keychain test then reads the file back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ZULPro/app/tests/JobOutput.h"
#include "ZULPro/app/tests/MainJobLaunch.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/JsonText.h"
#include "servers/LoopbackCompany.h"

// Files a user hands the main job that are JSON of the right syntax and the wrong shape: each is
// refused with a line naming the file and the item, never with jsoncpp's exception.
namespace main_job_wrong_shape {

using testing::HasSubstr;
using testing::Not;

void expectNoException(const Launch& launch)
{
    // libstdc++ prints "terminate called" when an exception goes uncaught, and LogicError is
    // jsoncpp's exception for using a value as the wrong type.
    EXPECT_THAT(launch.output, Not(HasSubstr("terminate called")));
    EXPECT_THAT(launch.output, Not(HasSubstr("LogicError")));
    expectOnlyTheJobsLines(launch.output);
}

std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream file(path);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened yields an
    // empty string rather than an error.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(MainJobWrongShapeTest, ACompanyFileOfTheWrongShapeIsRefusedNamingTheFileAndTheItem)
{
    // Valid users go into the ports and units rows, so that the one misshapen item is what the
    // refusal has to name.
    const std::string twoUsers = R"("users": [{"id": "u1", "account": "ann", "password": "demo"},
                                              {"id": "u2", "account": "ben", "password": "demo"}])";
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } files[] = {
        {"users.json", R"({"users": [1, 2]})", "users[0] is a number, not an object"},
        {"ports.json", R"({"ports": 5, )" + twoUsers + "}", "ports is a number, not an object"},
        {"units.json", R"({"units": ["d1"], )" + twoUsers + "}", "units[0] is a text, not an object"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const auto path = oskit::AppFolders::home() / file.name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the job is launched.
        std::ofstream(path) << file.text;
        const std::string screens = "--screens '" + (oskit::AppFolders::home() / "screens").string() + "' ";
        // Each file is tried with no extra option, with `--meeting` and with `--screens`; the
        // trailing spaces keep the option apart from `--company`.
        for (const std::string& job : {std::string(), std::string("--meeting "), screens}) {
            const Launch launch = launchMainJob(job + "--company '" + path.string() + "'");
            EXPECT_EQ(launch.status, 2) << job << launch.output;
            // The newlines on both sides require the reason to be a whole line, with nothing
            // before the path or after the reason.
            EXPECT_THAT(launch.output, HasSubstr("\n" + path.string() + ": " + file.reason + "\n")) << job;
            expectNoException(launch);
        }
    }
}

// The job signs in, then keeps the password in the keychain, where an item of another shape once
// ended it right after the sign-in.
TEST(MainJobWrongShapeTest, AKeychainOfTheWrongShapeIsNamedAndKeptAsItWas)
{
    LoopbackCompany company;
    std::string error;
    ASSERT_TRUE(company.start(error)) << error;
    const std::string arguments = "--server 127.0.0.1:" + std::to_string(company.port()) + " --domain loopback --account carol";
    const struct {
        const char* name;
        const char* keychain;
        const char* reason;
    } cases[] = {
        {"text", R"({"zulpassword": "demo"})", "zulpassword is a text, not an object"},
        {"list", R"({"zulpassword": ["demo"]})", "zulpassword is a list, not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A home for each case, handed over as ZUL_HOME, keeps one launch from finding the
        // keychain the other left.
        const auto home = oskit::AppFolders::home() / "keychain" / c.name;
        const auto keychain = home / "Library" / "Keychains" / "keychain.json";
        std::filesystem::create_directories(keychain.parent_path());
        std::ofstream(keychain) << c.keychain;
        const Launch launch = launchMainJob(arguments, "ZUL_HOME='" + home.string() + "' ZUL_PASSWORD=demo");
        // Unlike a refused company file, which ends with 2, this failure comes after the sign-in:
        // the job still signs out and then ends with 1.
        EXPECT_EQ(launch.status, 1) << launch.output;
        EXPECT_THAT(launch.output, HasSubstr("signed in: user 10003 (Carol Chen)"));
        EXPECT_THAT(launch.output, HasSubstr("\ncannot save the password in the keychain: " + keychain.string() + ": " +
                                             c.reason + "\n"));
        EXPECT_THAT(launch.output, HasSubstr("\nsigned out\n"));
        expectNoException(launch);
        // The device's identifier is added beside it.
        const auto kept = oskit::JsonText::parse(contentsOf(keychain));
        ASSERT_TRUE(kept && kept->isObject());
        // Only this item is compared, as parsed values, because the file as a whole may gain other
        // keys.
        EXPECT_EQ((*kept)["zulpassword"], (*oskit::JsonText::parse(c.keychain))["zulpassword"])
            << "what the job cannot read it does not write over";
    }
}

}  // namespace main_job_wrong_shape
