/*
 * Hands work to the main run loop and keeps a table of the keyed delayed calls still waiting
 * there. The table maps (target, name) to a timer id, and its mutex is held whenever it is read or
 * changed. An entry leaves the table when its call fires or is cancelled, or is overwritten when a
 * newer call takes the key.
 */
#include "oskit/foundation/MainQueue.h"

#include <map>
#include <mutex>
#include <utility>

namespace oskit {

namespace {

using PerformKey = std::pair<const void*, std::string>;

struct KeyedPerforms {
    std::mutex mutex;
    std::map<PerformKey, RunLoop::TimerId> timers;
};

KeyedPerforms& keyedPerforms()
{
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static KeyedPerforms* const performs = new KeyedPerforms;
    return *performs;
}

}  // namespace

void MainQueue::async(Task task)
{
    runLoop().post(std::move(task));
}

DelayedCall MainQueue::asyncAfter(std::int64_t delayMillis, Task task)
{
    return DelayedCall(runLoop(), runLoop().schedule(delayMillis, std::move(task)));
}

void MainQueue::performAfter(const void* target, const std::string& name, std::int64_t delayMillis, Task task)
{
    KeyedPerforms& performs = keyedPerforms();
    std::lock_guard lock(performs.mutex);
    PerformKey key{target, name};
    if (auto waiting = performs.timers.find(key); waiting != performs.timers.end()) {
        runLoop().cancel(waiting->second);
    }
    // The id is known only after schedule() returns, so the callback reads it through this shared
    // cell. The callback locks the mutex first and therefore waits until both the cell and the
    // table entry are filled in.
    auto timer = std::make_shared<RunLoop::TimerId>(0);
    *timer = runLoop().schedule(delayMillis, [key, timer, task = std::move(task)] {
        {
            KeyedPerforms& performs = keyedPerforms();
            std::lock_guard lock(performs.mutex);
            // Only the call's own entry is removed: if timer 7 fires after timer 8 took the key,
            // the entry for 8 stays.
            if (auto entry = performs.timers.find(key); entry != performs.timers.end() && entry->second == *timer) {
                performs.timers.erase(entry);
            }
        }
        // Runs after the entry is gone and the lock released, so the task can schedule itself
        // again under the same key.
        task();
    });
    performs.timers[key] = *timer;
}

bool MainQueue::cancelPerform(const void* target, const std::string& name)
{
    KeyedPerforms& performs = keyedPerforms();
    std::lock_guard lock(performs.mutex);
    auto entry = performs.timers.find({target, name});
    if (entry == performs.timers.end()) {
        return false;
    }
    bool cancelled = runLoop().cancel(entry->second);
    performs.timers.erase(entry);
    return cancelled;
}

void MainQueue::cancelAllPerforms(const void* target)
{
    KeyedPerforms& performs = keyedPerforms();
    std::lock_guard lock(performs.mutex);
    // The empty name sorts before all others, so this finds the target's first key; its remaining
    // keys follow directly.
    auto entry = performs.timers.lower_bound({target, std::string()});
    while (entry != performs.timers.end() && entry->first.first == target) {
        runLoop().cancel(entry->second);
        entry = performs.timers.erase(entry);
    }
}

bool MainQueue::hasPerform(const void* target, const std::string& name)
{
    KeyedPerforms& performs = keyedPerforms();
    std::lock_guard lock(performs.mutex);
    return performs.timers.count({target, name}) != 0;
}

}  // namespace oskit
