/*
 * Installs a console sink that appends to a mutex-guarded store, and sends the console back to
 * standard error on destruction.
 */
#include "oskit/foundation/ConsoleCapture.h"

#include "oskit/foundation/ConsoleLog.h"

namespace oskit {

ConsoleCapture::ConsoleCapture()
{
    // The sink shares ownership of the store and holds no pointer to this object.
    ConsoleLog::setSink([store = store_](const std::string& message) {
        std::lock_guard lock(store->mutex);
        store->messages.push_back(message);
    });
}

ConsoleCapture::~ConsoleCapture()
{
    ConsoleLog::setSink(nullptr);
}

std::vector<std::string> ConsoleCapture::messages() const
{
    std::lock_guard lock(store_->mutex);
    return store_->messages;
}

void ConsoleCapture::clear()
{
    std::lock_guard lock(store_->mutex);
    store_->messages.clear();
}

}  // namespace oskit
