#pragma once

#include <cstdint>
#include <map>

// The program association table as read from the stream.
struct TsPatRecord {
    std::uint8_t TableId = 0;
    bool SectionSyntaxIndicator = false;
    std::int32_t SectionLength = 0;
    std::int32_t TransportStreamId = 0;
    std::int32_t VersionNumber = 0;
    bool CurrentNextIndicator = false;
    std::int32_t SectionNumber = 0;
    std::int32_t LastSectionNumber = 0;
    std::map<std::int32_t, std::int32_t> PmtPidByProgram;
    std::uint32_t Crc32 = 0;  // as read; not verified
};
