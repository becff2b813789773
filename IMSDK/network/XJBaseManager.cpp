/*
 * Supplies only the base process, which throws when a manager has not overridden it.
 */
#include "IMSDK/network/XJBaseManager.h"

#include "IMSDK/utilites/XJException.h"

bool XJBaseManager::process(const std::shared_ptr<XJBaseCommand>&) {
    throw XJException::Reason("抽象类方法不应该被调用");
}
