#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/databases/XJSqlArg.h"
#include "IMSDK/databases/XJSqlDamageWatch.h"
#include "IMSDK/databases/XJSqlResultSet.h"
#include "IMSDK/databases/XJSqlStatementCache.h"

struct sqlite3;

// One connection to a database file. Values always travel as bound arguments; a statement that
// cannot be prepared, bound or run reports failure by its result and never throws. The connection
// keeps the statements it has prepared, up to statementCacheCapacity, until it closes.
class XJSqlConnection {
public:
    // Enough for every statement the store runs in one sitting; id lists of varying length come
    // and go.
    static constexpr size_t statementCacheCapacity = 128;

    explicit XJSqlConnection(std::string path);
    ~XJSqlConnection();
    XJSqlConnection(const XJSqlConnection&) = delete;
    XJSqlConnection& operator=(const XJSqlConnection&) = delete;

    const std::string& path() const { return path_; }

    // Creates the file when it is missing; false when it cannot be opened.
    bool open();
    // False when result sets still held keep the file open until they go.
    bool close();
    bool isOpen() const { return handle_ != nullptr; }

    // Absent when the statement cannot be prepared or its arguments bound.
    std::optional<XJSqlResultSet> executeQuery(const std::string& sql, const std::vector<XJSqlArg>& args = {});
    bool executeUpdate(const std::string& sql, const std::vector<XJSqlArg>& args = {});
    // Several statements as one batch, which stops at its first failing statement.
    bool executeStatements(const std::string& sql);

    bool beginExclusiveTransaction();
    bool commit();
    bool rollback();

    std::string lastErrorMessage() const;
    // The engine's message of the last statement that failed (of the open itself, when that
    // failed); the last error when none did.
    std::string lastFailureMessage() const;
    // The engine's message of the first result, of a statement or of a result set given, that
    // said the file is damaged; absent while none did.
    const std::optional<std::string>& damage() const { return damage_->damage(); }
    // Told of the first such result, with the engine's message.
    void onDamage(std::function<void(const std::string& message)> listener) { damage_->setListener(std::move(listener)); }
    // Damage met while another file is attached is not taken for this file's.
    void setAnotherFileAttached(bool attached) { damage_->setAnotherFileAttached(attached); }
    size_t cachedStatementCount() const { return statements_.size(); }

private:
    std::shared_ptr<XJSqlStatement> prepare(const std::string& sql, const std::vector<XJSqlArg>& args,
                                            XJSqlStatement::Texts texts);

    // The disk's refusals are counted, damage to the file is reported.
    void noteFailure(int result, const std::string& message);

    std::string path_;
    std::shared_ptr<XJSqlDamageWatch> damage_;
    std::string lastFailure_;
    sqlite3* handle_ = nullptr;
    XJSqlStatementCache statements_{statementCacheCapacity};
};
