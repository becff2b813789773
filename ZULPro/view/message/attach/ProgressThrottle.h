#pragma once
// Lets through at most one progress report a second on the app's clock; the first one always.
#include <cstdint>
#include <optional>

class ProgressThrottle {
public:
    static constexpr std::int64_t kIntervalMicros = 1'000'000;

    // True when the report is to be shown (and counts as the last one shown).
    bool admit();

private:
    std::optional<std::int64_t> lastShownMicros_;
};
