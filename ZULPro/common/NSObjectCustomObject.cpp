/*
 * Stores the new object first, then calls a copy of the observer list, so an observer may add
 * another.
 */
#include "ZULPro/common/NSObjectCustomObject.h"

void NSObjectCustomObject::setCustomObject(std::any value)
{
    customObject_ = std::move(value);
    for (const Observer& observer : std::vector<Observer>(observers_)) observer(customObjectKey);
}
