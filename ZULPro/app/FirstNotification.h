#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>

#include "oskit/foundation/Notification.h"

// Waits on the main run loop for the outcome of something the client started.
class FirstNotification {
public:
    // Runs the main loop until one of the named notifications is posted or the real-time bound
    // has passed; the first one posted, or none. Several can be posted in one turn of the loop (a
    // sign-in reply and the close right behind it): the first is the outcome.
    static std::optional<oskit::Notification> first(std::initializer_list<std::string> names,
                                                    std::chrono::milliseconds bound);
    // The name of the first one posted, or empty.
    static std::string await(std::initializer_list<std::string> names, std::chrono::milliseconds bound);
};
