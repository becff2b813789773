#pragma once

// The module tag that leads every log line of the conference engine.
inline constexpr const char* kTbConfLogTag = "[vazAVEdiz]";
