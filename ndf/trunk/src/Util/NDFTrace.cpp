/*
 * Formats a printf-style message, prefixes it with "NDF " and passes it to the current log writer.
 * Text beyond 1023 characters is cut before the prefix is added.
 */
#include "ndf/trunk/src/Util/NDFTrace.h"

#include <cstdarg>
#include <cstdio>

#include "ndf/trunk/src/Util/NDFLogWriter.h"

namespace {
constexpr int kTraceLevel = 2;
constexpr int kTraceModule = 0;
}  // namespace

void NDFTrace(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char line[1024 + 8];
    snprintf(line, sizeof line, "NDF %s", text);
    NDFGetLogWriter()->TraceString(kTraceLevel, kTraceModule, line);
}
