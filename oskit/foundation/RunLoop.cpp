/*
 * Each round polls an eventfd and the watched descriptors, then runs ready descriptor callbacks,
 * posted tasks and due timers, in that order. Other threads change the shared queue, timers and
 * watches under mutex_, then write to the eventfd to cut a blocking poll short. Callbacks run with
 * the mutex released, so they may post, schedule, cancel or unwatch, even themselves. The public
 * ways to run the loop differ in how long they let poll block and in when they stop repeating
 * rounds.
 */
#include "oskit/foundation/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "oskit/foundation/VirtualClock.h"

namespace oskit {

namespace {

// Static initialisation runs on the thread that starts the process.
const std::thread::id processMainThread = std::this_thread::get_id();

int createWakeDescriptor()
{
    // Non-blocking, because the loop that drains the descriptor reads until a read fails; a
    // blocking one would hang there once the counter is zero.
    int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    return fd;
}

short pollEventsFor(unsigned events)
{
    short result = 0;
    if (events & RunLoop::Readable) {
        result |= POLLIN;
    }
    if (events & RunLoop::Writable) {
        result |= POLLOUT;
    }
    return result;
}

unsigned readyEventsFrom(short revents)
{
    unsigned result = 0;
    if (revents & POLLIN) {
        result |= RunLoop::Readable;
    }
    if (revents & POLLOUT) {
        result |= RunLoop::Writable;
    }
    if (revents & POLLHUP) {
        result |= RunLoop::Hangup;
    }
    if (revents & (POLLERR | POLLNVAL)) {
        result |= RunLoop::Error;
    }
    return result;
}

}  // namespace

// While the loop blocks, a jump of a virtual clock must wake it: timers may have fallen due.
class RunLoop::ClockWatch {
public:
    explicit ClockWatch(RunLoop& loop) : clock_(Clock::current())
    {
        subscription_ = clock_->subscribeToTimeChanges([&loop] { loop.wake(); });
    }
    // Runs also when a task's exception leaves run() or runUntil(), so the clock does not keep a
    // callback that refers to the loop.
    ~ClockWatch() { clock_->unsubscribe(subscription_); }

private:
    std::shared_ptr<Clock> clock_;
    Clock::Subscription subscription_;
};

RunLoop::RunLoop() : wakeFd_(createWakeDescriptor()) {}

RunLoop::~RunLoop()
{
    ::close(wakeFd_);
}

RunLoop& RunLoop::main()
{
    // Never destroyed: worker threads may still post to it while the process exits.
    static RunLoop* const loop = new RunLoop;
    return *loop;
}

RunLoop& RunLoop::current()
{
    if (isMainThread()) {
        return main();
    }
    // Destroyed when its thread ends, so a reference to it must not be used by other threads after
    // that.
    thread_local const std::unique_ptr<RunLoop> threadLoop = std::make_unique<RunLoop>();
    return *threadLoop;
}

bool RunLoop::isMainThread()
{
    return std::this_thread::get_id() == processMainThread;
}

void RunLoop::post(Task task)
{
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    wake();
}

RunLoop::TimerId RunLoop::schedule(std::int64_t delayMillis, Task task, std::int64_t repeatMillis)
{
    // A negative delay counts as zero. A delay of 250 at 1,000,000 µs falls due at 1,250,000 µs.
    const std::int64_t due = Clock::current()->monotonicMicros() + std::max<std::int64_t>(delayMillis, 0) * 1000;
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = nextTimerId_++;
        // The order number keeps timers with equal due times apart in the map and sorts them by
        // when they were scheduled.
        TimerKey key{due, nextTimerOrder_++};
        timers_.emplace(key, Timer{id, std::make_shared<Task>(std::move(task)),
                                   std::max<std::int64_t>(repeatMillis, 0) * 1000});
        timerKeys_.emplace(id, key);
    }
    wake();
    return id;
}

bool RunLoop::cancel(TimerId timer)
{
    std::lock_guard lock(mutex_);
    auto found = timerKeys_.find(timer);
    if (found == timerKeys_.end()) {
        return false;
    }
    // timers_ and timerKeys_ describe the same timers, so both change under one lock. A repeating
    // timer is back in both before its task runs, which lets the task cancel its own timer.
    timers_.erase(found->second);
    timerKeys_.erase(found);
    return true;
}

bool RunLoop::isScheduled(TimerId timer) const
{
    std::lock_guard lock(mutex_);
    return timerKeys_.count(timer) != 0;
}

std::size_t RunLoop::timerCount() const
{
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void RunLoop::watchDescriptor(int fd, unsigned events, DescriptorCallback callback)
{
    {
        std::lock_guard lock(mutex_);
        watches_[fd] = Watch{events, std::make_shared<DescriptorCallback>(std::move(callback))};
    }
    wake();
}

void RunLoop::unwatchDescriptor(int fd)
{
    {
        std::lock_guard lock(mutex_);
        watches_.erase(fd);
    }
    wake();
}

void RunLoop::run()
{
    ClockWatch clockWatch(*this);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                // Clearing the request lets run() be called again. A stop() made while no run() is
                // active is remembered and ends the next one at once; one made by a task takes
                // effect after the rest of its round.
                stopRequested_ = false;
                return;
            }
        }
        runOneRound(millisUntilNextTimer());
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake();
}

std::size_t RunLoop::runUntilIdle()
{
    std::size_t total = 0;
    // Ends at the first round that runs nothing, so a task that keeps posting itself keeps this
    // from returning.
    while (std::size_t ran = runOneRound(0)) {
        total += ran;
    }
    return total;
}

void RunLoop::advanceBy(std::int64_t millis)
{
    auto clock = std::dynamic_pointer_cast<VirtualClock>(Clock::current());
    if (!clock) {
        throw std::logic_error("RunLoop::advanceBy needs a VirtualClock installed");
    }
    const std::int64_t target = clock->monotonicMicros() + std::max<std::int64_t>(millis, 0) * 1000;
    // Work that is ready now runs before the clock moves, as it may schedule timers that fall due
    // on the way to the target.
    runUntilIdle();
    for (;;) {
        std::int64_t nextDue;
        {
            std::lock_guard lock(mutex_);
            // The earliest timer is looked up again after every step, since tasks may add or
            // cancel timers. Advancing by 100 ms from 0 with a timer repeating every 40 ms stops
            // at 40 and 80, then ends at 100.
            if (timers_.empty() || timers_.begin()->first.first > target) {
                break;
            }
            nextDue = timers_.begin()->first.first;
        }
        clock->advanceToMonotonicMicros(nextDue);
        runUntilIdle();
    }
    clock->advanceToMonotonicMicros(target);
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeBound)
{
    using std::chrono::steady_clock;
    ClockWatch clockWatch(*this);
    const steady_clock::time_point giveUp = steady_clock::now() + realTimeBound;
    // Work that never lets the loop go idle (media arriving faster than a loaded machine handles
    // it) must not keep the condition and the bound from being looked at: the loop looks at them
    // at least once a slice.
    const auto runUntilIdleOrSliceEnds = [&] {
        const steady_clock::time_point sliceEnd = std::min(giveUp, steady_clock::now() + kLookSlice);
        while (runOneRound(0) != 0 && steady_clock::now() < sliceEnd) {
        }
    };
    runUntilIdleOrSliceEnds();
    // The first pass comes before this test, so even with a bound of zero ready work gets a round
    // and done() is asked once.
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        int timeout = millisUntilNextTimer();
        // A negative timeout means no timer limits the wait, so the remaining time does. With 1500
        // ms left and a timer due in 200 ms, poll waits at most 200 ms.
        timeout = timeout < 0 ? static_cast<int>(left.count()) : std::min<int>(timeout, left.count());
        runOneRound(timeout);
        runUntilIdleOrSliceEnds();
    }
    return true;
}

std::size_t RunLoop::runOneRound(int pollTimeoutMillis)
{
    {
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) {
            // Tasks already queued must not wait behind a blocking poll. One posted after this
            // check is covered by its write to the eventfd, which makes poll return.
            pollTimeoutMillis = 0;
        }
    }
    std::size_t ran = runReadyDescriptors(pollTimeoutMillis);
    ran += runPostedTasks();
    ran += runDueTimers();
    return ran;
}

std::size_t RunLoop::runPostedTasks()
{
    // Only what was posted before this round: work posted by these tasks runs in the next round,
    // after due timers and descriptors have had their turn.
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(posted_);
    }
    const std::size_t count = batch.size();
    while (!batch.empty()) {
        // Taken off the batch before it runs, so a task that throws is not queued again with the
        // rest.
        Task task = std::move(batch.front());
        batch.pop_front();
        try {
            task();
        } catch (...) {
            // The task's exception goes to whoever runs the loop; the rest of the batch stays queued.
            std::lock_guard lock(mutex_);
            // The rest goes in front of newer work to keep the posting order: if A of A, B, C
            // throws after posting D, the queue becomes B, C, D.
            posted_.insert(posted_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
            throw;
        }
    }
    return count;
}

std::size_t RunLoop::runDueTimers()
{
    std::size_t ran = 0;
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::lock_guard lock(mutex_);
            // Read afresh for each timer, so one that falls due while an earlier task runs is
            // still run in this pass.
            const std::int64_t now = Clock::current()->monotonicMicros();
            if (timers_.empty() || timers_.begin()->first.first > now) {
                return ran;
            }
            auto node = timers_.extract(timers_.begin());
            Timer& timer = node.mapped();
            // Sharing the task keeps it alive while it runs, even if it cancels its own timer.
            task = timer.task;
            if (timer.repeatMicros > 0) {
                // The next firing keeps to the timer's own beat; firings missed while the loop
                // was busy are skipped, not run in a burst.
                std::int64_t nextDue = node.key().first + timer.repeatMicros;
                // With a period of 100 and a firing due at 1000, running at 1050 gives 1100 next,
                // while running at 1350 gives 1450.
                if (nextDue <= now) {
                    nextDue = now + timer.repeatMicros;
                }
                TimerKey key{nextDue, nextTimerOrder_++};
                timerKeys_[timer.id] = key;
                node.key() = key;
                timers_.insert(std::move(node));
            } else {
                timerKeys_.erase(timer.id);
            }
        }
        (*task)();
        ++ran;
    }
}

std::size_t RunLoop::runReadyDescriptors(int pollTimeoutMillis)
{
    std::vector<pollfd> polled{{wakeFd_, POLLIN, 0}};
    {
        std::lock_guard lock(mutex_);
        for (const auto& [fd, watch] : watches_) {
            polled.push_back({fd, pollEventsFor(watch.events), 0});
        }
    }
    int count = ::poll(polled.data(), polled.size(), pollTimeoutMillis);
    // A time-out and a failed or interrupted poll are treated alike: no descriptor callback runs,
    // and the round goes on to posted tasks and timers.
    if (count <= 0) {
        return 0;
    }
    if (polled[0].revents & POLLIN) {
        std::uint64_t drained;
        // One read resets the eventfd counter, however many wakes it gathered, and the next read
        // fails and ends the loop. Draining comes before the posted tasks are taken; the other way
        // round, the wake of a task posted in between would be lost.
        while (::read(wakeFd_, &drained, sizeof drained) > 0) {
        }
    }
    std::size_t ran = 0;
    for (std::size_t i = 1; i < polled.size(); ++i) {
        unsigned ready = readyEventsFrom(polled[i].revents);
        if (ready == 0) {
            continue;
        }
        std::shared_ptr<DescriptorCallback> callback;
        {
            std::lock_guard lock(mutex_);
            auto found = watches_.find(polled[i].fd);
            if (found == watches_.end()) {
                continue;  // unwatched by an earlier callback of this round
            }
            // An earlier callback may have replaced this watch since poll was called, so readiness
            // is cut down to the events wanted now.
            ready &= found->second.events | Hangup | Error;
            callback = found->second.callback;
        }
        if (ready != 0) {
            (*callback)(ready);
            ++ran;
        }
    }
    return ran;
}

int RunLoop::millisUntilNextTimer() const
{
    std::lock_guard lock(mutex_);
    auto clock = Clock::current();
    if (timers_.empty() || clock->isVirtual()) {
        return -1;  // a virtual clock's jump wakes the loop
    }
    const std::int64_t micros = timers_.begin()->first.first - clock->monotonicMicros();
    if (micros <= 0) {
        return 0;
    }
    // Rounded up, so that poll does not return just before the timer is due and spin: 1,200 µs
    // left waits 2 ms. After the one-minute cap the loop simply works out the wait again.
    return static_cast<int>(std::min<std::int64_t>((micros + 999) / 1000, 60'000));
}

void RunLoop::wake()
{
    const std::uint64_t one = 1;
    // The write fails when the counter is full, but then the descriptor is already readable and
    // poll returns anyway, so the result is ignored.
    [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

}  // namespace oskit
