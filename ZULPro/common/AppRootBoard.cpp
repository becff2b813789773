/*
 * Keeps a weak reference to the root tab bar, so registering it does not keep it alive; shared()
 * gives null before that and after it is gone.
 */
#include "ZULPro/common/AppRootBoard.h"

#include "oskit/board/FrameworkName.h"

namespace {
std::weak_ptr<AppRootBoard>& registered()
{
    static std::weak_ptr<AppRootBoard> root;
    return root;
}
} // namespace

std::shared_ptr<AppRootBoard> AppRootBoard::shared()
{
    return registered().lock();
}

const std::string& AppRootBoard::BADGE_CHANGE()
{
    static const std::string name = oskit::board::FrameworkName::notify("AppBoard_iPhone", "BADGE_CHANGE");
    return name;
}

void AppRootBoard::setShared(std::weak_ptr<AppRootBoard> root)
{
    registered() = std::move(root);
}
