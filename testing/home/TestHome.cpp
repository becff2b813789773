#include "testing/home/TestHome.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace testkit {

namespace {

void setVariable(const char* name, const std::filesystem::path& value)
{
    if (::setenv(name, value.c_str(), 1) != 0) {
        throw std::system_error(errno, std::generic_category(), name);
    }
}

}  // namespace

TestHome::TestHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zul-test-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot make a test home in " + pattern);
    }
    path_ = pattern;
    setVariable("HOME", path_);
    setVariable("ZUL_HOME", path_);
    setVariable("XDG_CONFIG_HOME", path_ / ".config");
    setVariable("XDG_CACHE_HOME", path_ / ".cache");
    setVariable("XDG_DATA_HOME", path_ / ".local" / "share");
    setVariable("XDG_STATE_HOME", path_ / ".local" / "state");
    // Temporary folders a test forgets, or leaves behind when it fails, go with the home.
    std::filesystem::create_directory(path_ / "TMPDIR");
    setVariable("TMPDIR", path_ / "TMPDIR");
    // Folders and language the user may have chosen for the client are not the tests' to use.
    for (const char* name : {"ZUL_RESOURCES", "ZUL_LANGUAGE", "VORNAX_HOME"}) {
        ::unsetenv(name);
    }
    std::filesystem::current_path(path_);
}

TestHome::~TestHome()
{
    std::error_code ignored;
    std::filesystem::current_path(path_.parent_path(), ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testkit
