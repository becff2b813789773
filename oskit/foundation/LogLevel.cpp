/*
 * Turns a log level into its one-letter tag; a value outside the five enumerators falls through to
 * '?'.
 */
#include "oskit/foundation/LogLevel.h"

namespace oskit {

char logLevelLetter(LogLevel level)
{
    switch (level) {
    case LogLevel::Error:
        return 'E';
    case LogLevel::Warning:
        return 'W';
    case LogLevel::Info:
        return 'I';
    case LogLevel::Debug:
        return 'D';
    case LogLevel::Verbose:
        return 'V';
    }
    return '?';
}

}  // namespace oskit
