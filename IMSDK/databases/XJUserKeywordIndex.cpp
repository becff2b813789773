#include "IMSDK/databases/XJUserKeywordIndex.h"

#include <cstddef>
#include <cstdint>

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJSqlText.h"
#include "oskit/foundation/TextCase.h"

using P = XJProvider;
using F = XJSqlText;

namespace {

const std::string kIndex = "UserKeyword";
const std::string kTerms = "UserKeywordTerm";     // each piece with the number of users holding it
const std::string kPlaces = "UserKeywordPlace";   // each piece with each user holding it
// The user rows written since the index was last brought up to date. Triggers note them there
// rather than index them: a full-text write inside a trigger flushes the index at every row,
// which made storing a large organisation several times slower.
const std::string kPending = "UserKeywordPending";
constexpr std::size_t kPiece = 3;
// Above this many places of a short keyword's pieces, hits are so dense that a scan in table
// order reaches the limit within a few rows.
constexpr std::int64_t kMostPlacesToRead = 20'000;

// The indexed words of a user row (`row` is "new" or "old" in a trigger, the table in a fill).
// Each field ends in two line feeds, so that every character of a field starts a piece: a short
// keyword is then found as the start of a piece.
std::string wordsOf(const std::string& row)
{
    std::string words;
    for (const auto& column : {P::User_Col_NAMESP(), P::User_Col_NAMEALLSP(), P::User_Col_NAME(), P::User_Col_MOBILE()}) {
        if (!words.empty()) words += " || ";
        words += "coalesce(" + row + "." + column + ", '') || char(10, 10)";
    }
    // SQLite's lower() changes A-Z only, as LIKE folds case.
    return "lower(" + words + ")";
}

std::vector<std::string> createStatements()
{
    const std::string user = P::User_Table_Name();
    const auto note = [](const std::string& row) {
        return "INSERT INTO " + kPending + "(id) VALUES (" + row + ".rowid);";
    };
    // The pieces are stored without positions: the search needs only which users hold them.
    return {
        "CREATE VIRTUAL TABLE IF NOT EXISTS " + kIndex + " USING fts5(words, tokenize = 'trigram case_sensitive 1', "
        "detail = none)",
        "CREATE VIRTUAL TABLE IF NOT EXISTS " + kTerms + " USING fts5vocab(" + kIndex + ", row)",
        "CREATE VIRTUAL TABLE IF NOT EXISTS " + kPlaces + " USING fts5vocab(" + kIndex + ", instance)",
        // Without a key, so that noting a row twice is no conflict whatever the writing
        // statement's conflict clause.
        "CREATE TABLE IF NOT EXISTS " + kPending + "(id INTEGER)",
        "CREATE TRIGGER IF NOT EXISTS " + kIndex + "Insert AFTER INSERT ON " + user + " BEGIN " + note("new") + " END",
        F::format("CREATE TRIGGER IF NOT EXISTS %@Update AFTER UPDATE OF %@, %@, %@, %@ ON %@ BEGIN ",
                  {kIndex, P::User_Col_NAMESP(), P::User_Col_NAMEALLSP(), P::User_Col_NAME(), P::User_Col_MOBILE(), user}) +
            note("new") + " END",
        "CREATE TRIGGER IF NOT EXISTS " + kIndex + "Delete AFTER DELETE ON " + user + " BEGIN " + note("old") + " END",
    };
}

bool indexExists(XJSqlConnection& db)
{
    auto rows = db.executeQuery("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", {kIndex});
    return rows && rows->next();
}

// A keyword's characters, each as its UTF-8 bytes.
std::vector<std::string> charactersOf(const std::string& text)
{
    std::vector<std::string> characters;
    for (unsigned char byte : text) {
        if (characters.empty() || (byte & 0xC0) != 0x80) characters.emplace_back();
        characters.back() += static_cast<char>(byte);
    }
    return characters;
}

std::string quoted(const std::string& piece)
{
    std::string text = "\"";
    for (char c : piece) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

}  // namespace

bool XJUserKeywordIndex::create(XJSqlConnection& db)
{
    const bool fill = !indexExists(db);
    for (const auto& statement : createStatements()) {
        if (!db.executeUpdate(statement)) return false;
    }
    if (fill && !db.executeUpdate(F::format("INSERT INTO %@(rowid, words) SELECT rowid, %@ FROM %@",
                                            {kIndex, wordsOf(P::User_Table_Name()), P::User_Table_Name()})))
        return false;
    // The rows a previous session stored (a whole organisation, say) are indexed now rather than
    // at the first keystroke.
    return catchUp(db);
}

bool XJUserKeywordIndex::catchUp(XJSqlConnection& db)
{
    auto pending = db.executeQuery("SELECT 1 AS pending FROM " + kPending + " LIMIT 1");
    if (!pending) return false;
    if (!pending->next()) return true;
    pending.reset();
    const std::string rows = "rowid IN (SELECT id FROM " + kPending + ")";
    // A savepoint, as the search may run inside a caller's transaction.
    const bool done = db.executeStatements(
        "SAVEPOINT UserKeywordCatchUp;"
        "DELETE FROM " + kIndex + " WHERE " + rows + ";"
        "INSERT INTO " + kIndex + "(rowid, words) SELECT rowid, " + wordsOf(P::User_Table_Name()) + " FROM " +
        P::User_Table_Name() + " WHERE " + rows + ";"
        "DELETE FROM " + kPending + ";"
        "RELEASE UserKeywordCatchUp;");
    if (!done) db.executeStatements("ROLLBACK TO UserKeywordCatchUp; RELEASE UserKeywordCatchUp;");
    return done;
}

std::vector<std::string> XJUserKeywordIndex::pieces(const std::string& keyword)
{
    const auto characters = charactersOf(keyword);
    std::vector<std::string> found;
    for (std::size_t at = 0; at + kPiece <= characters.size(); ++at) {
        found.push_back(characters[at] + characters[at + 1] + characters[at + 2]);
    }
    return found;
}

XJUserKeywordIndex::Plan XJUserKeywordIndex::plan(const std::optional<std::string>& keyword)
{
    // "%" and "_" are LIKE's wildcards; an empty keyword matches every filled row.
    if (!keyword || keyword->empty() || keyword->find_first_of("%_") != std::string::npos) return {};
    // An index behind the rows would miss some.
    const auto db = XJDataAccess::connection();
    if (!db || !catchUp(*db)) return {};
    const std::string lowered = oskit::TextCase::asciiLowercase(*keyword);
    const auto keywordPieces = pieces(lowered);
    if (!keywordPieces.empty()) {
        std::string query;
        for (const auto& piece : keywordPieces) query += (query.empty() ? "" : " AND ") + quoted(piece);
        return {Plan::Kind::matchPieces, query, {}};
    }
    // No UTF-8 text holds the byte 0xFF: every piece starting with the keyword sorts below the end.
    Plan shortKeyword{Plan::Kind::piecesFrom, lowered, lowered + "\xFF"};
    auto rows = XJDataAccess::query("SELECT sum(doc) AS places FROM " + kTerms + " WHERE term >= ? AND term < ?",
                                    {shortKeyword.text, shortKeyword.end});
    if (!rows || !rows->next()) return {};
    const auto places = rows->longLongIntForColumn("places");
    if (places == 0) return {Plan::Kind::noRow, {}, {}};
    if (places > kMostPlacesToRead) return {};
    return shortKeyword;
}

std::string XJUserKeywordIndex::select(const Plan& plan, const std::string& columns, const std::string& condition)
{
    const std::string user = P::User_Table_Name();
    if (plan.kind == Plan::Kind::matchPieces) {
        return F::format("SELECT %@ FROM %@ JOIN %@ ON %@.rowid = %@.rowid WHERE %@ MATCH ? AND (%@) ORDER BY %@.rowid "
                         "LIMIT ?",
                         {columns, kIndex, user, user, kIndex, kIndex, condition, kIndex});
    }
    return F::format("SELECT %@ FROM %@ WHERE rowid IN (SELECT doc FROM %@ WHERE term >= ? AND term < ?) AND (%@) "
                     "ORDER BY rowid LIMIT ?",
                     {columns, user, kPlaces, condition});
}

std::vector<XJSqlArg> XJUserKeywordIndex::arguments(const Plan& plan)
{
    if (plan.kind == Plan::Kind::matchPieces) return {plan.text};
    return {plan.text, plan.end};
}
