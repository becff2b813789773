#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oskit {

// The attributes of one element start, in document order, values with references replaced.
class XmlAttributes {
public:
    using Entry = std::pair<std::string, std::string>;

    void add(std::string name, std::string value) { entries_.emplace_back(std::move(name), std::move(value)); }

    // The value of the attribute with exactly this name, absent when the element has none.
    std::optional<std::string> value(std::string_view name) const {
        for (const Entry& entry : entries_) {
            if (entry.first == name) {
                return entry.second;
            }
        }
        return std::nullopt;
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace oskit
