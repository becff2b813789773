#pragma once
// The key window of a phone-sized screen (375 x 667 points at scale 2) on the virtual clock, in
// which the screen benchmarks open their boards.

#include <cstdint>
#include <memory>

#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"

class BenchWindow {
public:
    // 2024-01-01 00:00:05 UTC, in microseconds.
    static constexpr std::int64_t kStartMicros = 1'704'067'205'000'000;

    BenchWindow() : clock_{kStartMicros}
    {
        oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
        window_ = std::make_shared<oskit::ui::UIWindow>();
        window_->makeKeyAndVisible();
    }

    oskit::ui::UIWindow& window() const { return *window_; }

private:
    oskit::VirtualClockScope clock_;
    std::shared_ptr<oskit::ui::UIWindow> window_;
};
