#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "IMSDK/databases/XJSqlStatement.h"

struct sqlite3;

// The prepared statements of one connection by their text, the least recently used let go beyond
// the capacity. A statement still being read by a result set is not handed out a second time: the
// caller then gets a fresh one of its own.
class XJSqlStatementCache {
public:
    explicit XJSqlStatementCache(size_t capacity) : capacity_(capacity) {}

    // None when the text cannot be prepared.
    std::shared_ptr<XJSqlStatement> acquire(sqlite3* handle, const std::string& sql);
    // Lets go of every statement; those still being read are finalized when their reader ends.
    void clear();
    size_t size() const;

private:
    using Entry = std::pair<std::string, std::shared_ptr<XJSqlStatement>>;

    size_t capacity_;
    mutable std::mutex mutex_;
    std::list<Entry> recency_;  // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> bySql_;  // views of recency_'s texts
};
