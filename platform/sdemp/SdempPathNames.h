#pragma once
// The names of a path of the meeting tree, as every judge of a path reads it: the runs between the
// separators "/" and "\", an empty run naming nothing, so "/roster\XY/" names "roster" and "XY".
// The two-byte uid form never holds either separator, so a participant's id is always one whole
// name. Who may write a path (the clients' writer rules, the conference server's makers), and every
// handler that acts on one, take its names from here: a path that one of them reads as a
// participant's node is read so by all of them, and one none of them names so is nobody's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SdempPathNames(std::string_view aPath);

// Whether the names are of a resource of the folder, or of anything under it, where the resource's
// name may run on: "/MeetingMgr/HostX/a" is of "MeetingMgr" and "Host". The dispatch of
// "/MeetingMgr" reads its resources so, and the writer rules judge them so.
bool SdempNamesOfResource(const std::vector<std::string>& aNames, std::string_view aFolder, std::string_view aResource);

// The participant whose roster record the path is: "/roster/SEQID", its two names whole and the
// second of two characters; nullopt for any other path.
std::optional<uint16_t> SdempRosterRecordUid(std::string_view aPath);
