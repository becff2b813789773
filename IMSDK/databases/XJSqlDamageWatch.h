#pragma once

#include <functional>
#include <optional>
#include <string>

// What says that one store file is damaged (not a database, malformed), as the statements of its
// connection and the result sets it gave (which may outlive it) meet it: remembered for whoever
// opened the file, and reported once, naming the file, for the user to hear of.
class XJSqlDamageWatch {
public:
    explicit XJSqlDamageWatch(std::string path);

    // Notes a failing result when it says the file is damaged; the first one goes to the
    // listener too, with the engine's message.
    void note(int sqliteResult, const std::string& message);
    void setListener(std::function<void(const std::string& message)> listener) { listener_ = std::move(listener); }
    // While another file is attached to the connection, damage met may be that file's: it is not
    // noted as this one's.
    void setAnotherFileAttached(bool attached) { anotherFileAttached_ = attached; }
    // The engine's message of the first damage met; absent while none was.
    const std::optional<std::string>& damage() const { return damage_; }

private:
    std::string path_;
    std::optional<std::string> damage_;
    std::function<void(const std::string& message)> listener_;
    bool anotherFileAttached_ = false;
};
