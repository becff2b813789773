#include "IMSDK/databases/XJUserKeywordIndex.h"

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
    const std::string replace = F::format("DELETE FROM %@ WHERE rowid = new.rowid; INSERT INTO %@(rowid, words) "
                                          "VALUES (new.rowid, %@);",
                                          {kIndex, kIndex, wordsOf("new")});
    // The pieces are stored without positions: the search needs only which users hold them.
    return {
        "CREATE VIRTUAL TABLE IF NOT EXISTS " + kIndex + " USING fts5(words, tokenize = 'trigram case_sensitive 1', "
        "detail = none)",
        "CREATE VIRTUAL TABLE IF NOT EXISTS " + kTerms + " USING fts5vocab(" + kIndex + ", row)",
        "CREATE VIRTUAL TABLE IF NOT EXISTS " + kPlaces + " USING fts5vocab(" + kIndex + ", instance)",
        "CREATE TRIGGER IF NOT EXISTS " + kIndex + "Insert AFTER INSERT ON " + user + " BEGIN " + replace + " END",
        F::format("CREATE TRIGGER IF NOT EXISTS %@Update AFTER UPDATE OF %@, %@, %@, %@ ON %@ BEGIN ",
                  {kIndex, P::User_Col_NAMESP(), P::User_Col_NAMEALLSP(), P::User_Col_NAME(), P::User_Col_MOBILE(), user}) +
            replace + " END",
        "CREATE TRIGGER IF NOT EXISTS " + kIndex + "Delete AFTER DELETE ON " + user + " BEGIN DELETE FROM " + kIndex +
            " WHERE rowid = old.rowid; END",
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
    if (!fill) return true;
    return db.executeUpdate(F::format("INSERT INTO %@(rowid, words) SELECT rowid, %@ FROM %@",
                                      {kIndex, wordsOf(P::User_Table_Name()), P::User_Table_Name()}));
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
