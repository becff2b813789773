#include "IMSDK/model/XJAttach.h"

#include "oskit/foundation/AppFolders.h"

std::optional<std::string> XJAttach::getRealPath() const
{
    if (!path() || path()->empty())
        return std::nullopt;
    const std::string& stored = *path();
    const std::string documents = oskit::AppFolders::documents().string();
    // A path from an earlier layout of the same folder, or a file shipped with the app, is
    // already whole.
    if (stored.find(documents) != std::string::npos ||
        stored.find(oskit::AppFolders::resources().string()) != std::string::npos)
        return stored;
    const bool leadingSlash = stored.front() == '/';
    const bool trailingSlash = !documents.empty() && documents.back() == '/';
    if (leadingSlash && trailingSlash)
        return documents + stored.substr(1);
    if (leadingSlash || trailingSlash)
        return documents + stored;
    return documents + "/" + stored;
}
