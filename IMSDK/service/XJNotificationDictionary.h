#pragma once

#include <any>
#include <map>
#include <optional>
#include <string>
#include <utility>

// The dictionary a notification carries as its object when a result has several parts: texts as
// std::string, numbers as int64_t, flags as bool, lists and maps as given. A value that is
// absent leaves its key out, so the notification can still be posted.
class XJNotificationDictionary {
public:
    using Values = std::map<std::string, std::any>;

    template <class Value>
    void set(const std::string& key, Value value)
    {
        values_[key] = std::move(value);
    }

    void setText(const std::string& key, const std::optional<std::string>& text)
    {
        if (text)
            values_[key] = *text;
    }

    // Leaves out the empty text too.
    void setNonEmptyText(const std::string& key, const std::optional<std::string>& text)
    {
        if (text && !text->empty())
            values_[key] = *text;
    }

    template <class List>
    void setList(const std::string& key, const std::optional<List>& list)
    {
        if (list)
            values_[key] = *list;
    }

    template <class List>
    void setList(const std::string& key, const List& list)
    {
        values_[key] = list;
    }

    const Values& values() const { return values_; }

private:
    Values values_;
};
