#pragma once

#include <optional>
#include <string>

// The holder of the account database's connection.
class XIDbHelper {
public:
    virtual ~XIDbHelper() = default;

    virtual bool setPath(const std::optional<std::string>& path) = 0;
    virtual bool resetDb() = 0;
};
