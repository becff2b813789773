/*
 * Checks from inside the running test process that its environment variables and working directory
 * point into a test home and not at the user's own.
 */
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Every test executable starts in a home of its own (testing/home): this one checks that it did.
namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? "(unset)" : value;
}

TEST(TestHomeTest, TheProcessRunsInAFreshHomeOfItsOwn)
{
    const std::filesystem::path home = variable("HOME");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(home.filename().string().rfind("zul-test-home-", 0), 0u) << home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr) {
        EXPECT_NE(home, std::filesystem::path(user->pw_dir));
    }
    EXPECT_EQ(variable("ZUL_HOME"), home.string());
    EXPECT_EQ(std::filesystem::current_path(), home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "TMPDIR"}) {
        // The added slash demands a path below home; a sibling that merely begins with the same
        // characters fails, as does "(unset)".
        EXPECT_EQ(variable(name).rfind(home.string() + "/", 0), 0u) << name << " = " << variable(name);
    }
    for (const char* name : {"ZUL_RESOURCES", "ZUL_LANGUAGE", "VORNAX_HOME"}) {
        EXPECT_EQ(variable(name), "(unset)") << name;
    }
}

}  // namespace
