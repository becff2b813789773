#pragma once

// One log line "NDF <text>" at level 2, module 0.
void NDFTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
