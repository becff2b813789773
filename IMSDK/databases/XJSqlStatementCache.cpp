/*
 * Keeps the statements in a list ordered by use, with a map from text to list node, both changed
 * under one mutex.
 */
#include "IMSDK/databases/XJSqlStatementCache.h"

std::shared_ptr<XJSqlStatement> XJSqlStatementCache::acquire(sqlite3* handle, const std::string& sql)
{
    std::lock_guard lock(mutex_);
    const auto found = bySql_.find(sql);
    if (found != bySql_.end()) {
        // Splicing moves the node without invalidating the map's iterator or its view of the text.
        recency_.splice(recency_.begin(), recency_, found->second);
        const auto& cached = found->second->second;
        // Only the cache holds it: idle.
        if (cached.use_count() == 1)
            return cached;
        return std::shared_ptr<XJSqlStatement>(XJSqlStatement::prepare(handle, sql));
    }
    std::shared_ptr<XJSqlStatement> prepared(XJSqlStatement::prepare(handle, sql));
    if (!prepared || capacity_ == 0)
        return prepared;
    recency_.emplace_front(sql, prepared);
    // The key views the list's own string, as the caller's may not last.
    bySql_.emplace(recency_.front().first, recency_.begin());
    if (recency_.size() > capacity_) {
        // The map entry goes first, since pop_back destroys the text its key views.
        bySql_.erase(recency_.back().first);
        recency_.pop_back();
    }
    return prepared;
}

void XJSqlStatementCache::clear()
{
    std::lock_guard lock(mutex_);
    bySql_.clear();
    recency_.clear();
}

size_t XJSqlStatementCache::size() const
{
    std::lock_guard lock(mutex_);
    return recency_.size();
}
