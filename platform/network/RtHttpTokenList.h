#pragma once
// The comma-separated lists of HTTP field values (Connection, Transfer-Encoding): items are
// compared without regard to case, with the spaces and tabs around them and any parameters
// after ";" left out.

#include <strings.h>

#include <string_view>

class CRtHttpTokenList {
 public:
  // Whether the list holds the token.
  static bool Lists(std::string_view aList, std::string_view aToken) {
    while (true) {
      size_t comma = aList.find(',');
      std::string_view item = Bare(aList.substr(0, comma));
      if (item.size() == aToken.size() && strncasecmp(item.data(), aToken.data(), item.size()) == 0) return true;
      if (comma == std::string_view::npos) return false;
      aList.remove_prefix(comma + 1);
    }
  }

  // The last non-empty item; empty when the list has none.
  static std::string_view Last(std::string_view aList) {
    std::string_view last;
    while (true) {
      size_t comma = aList.find(',');
      std::string_view item = Bare(aList.substr(0, comma));
      if (!item.empty()) last = item;
      if (comma == std::string_view::npos) return last;
      aList.remove_prefix(comma + 1);
    }
  }

 private:
  // One item without its parameters and the white space around it.
  static std::string_view Bare(std::string_view aItem) {
    aItem = aItem.substr(0, aItem.find(';'));
    size_t first = aItem.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string_view();
    return aItem.substr(first, aItem.find_last_not_of(" \t") + 1 - first);
  }
};
