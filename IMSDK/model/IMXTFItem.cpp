/*
 * Gives the item base a writer that throws unless a subclass overrides it.
 */
#include "IMSDK/model/IMXTFItem.h"

#include "IMSDK/utilites/XJException.h"

std::string IMXTFItem::toXTFXml() const
{
    throw XJException("抽象方法不应被调用。");
}
