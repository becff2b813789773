#include "ZULPro/common/AppRootBoard.h"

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

void AppRootBoard::setShared(std::weak_ptr<AppRootBoard> root)
{
    registered() = std::move(root);
}
