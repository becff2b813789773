#pragma once

#include <optional>
#include <string>
#include <vector>

#include "IMSDK/databases/XJSqlArg.h"
#include "IMSDK/databases/XJSqlConnection.h"

// The index behind the user search: the three-character pieces of every user's short and full
// spelling, name and mobile number (ASCII letters lowered, as LIKE compares them), so that a
// keystroke reads the users holding the keyword's pieces instead of every row. Triggers on the
// user table note every written row, whoever writes it; the search brings the index up to date
// with them first. The index only narrows the rows; the search's own LIKE test still decides, so
// the results stay those of a scan.
class XJUserKeywordIndex {
public:
    // Creates the index and its triggers when missing, fills it from the stored users (a file of
    // an earlier version) and indexes the rows noted since. False when SQLite cannot build it;
    // the search then scans.
    static bool create(XJSqlConnection& db);

    // How a keyword is looked up.
    struct Plan {
        enum class Kind {
            scanEveryRow,  // no index use: wildcards in the keyword, an empty keyword, many hits
            noRow,         // no user holds the keyword
            matchPieces,   // `text` is the full-text query of the keyword's pieces
            piecesFrom,    // a keyword shorter than a piece: the users of the pieces in [`text`, `end`)
        };
        Kind kind = Kind::scanEveryRow;
        std::string text;
        std::string end;
    };
    static Plan plan(const std::optional<std::string>& keyword);

    // The statement reading the rows of a plan that the condition accepts, in the user table's
    // order, at most as many as the last argument; its arguments before the condition's.
    static std::string select(const Plan& plan, const std::string& columns, const std::string& condition);
    static std::vector<XJSqlArg> arguments(const Plan& plan);

private:
    // Indexes the rows noted since the last time; false when that fails.
    static bool catchUp(XJSqlConnection& db);
    static std::vector<std::string> pieces(const std::string& keyword);
};
