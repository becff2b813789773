/*
 * Splits a comma-separated field value into trimmed pieces and compares them with a token.
 * HasToken and LastIsToken both build on Elements and leave the comparison to IsToken. The pieces
 * are views into the caller's text, which must outlive them.
 */
#include "platform/network/RtHttpFieldList.h"

#include <strings.h>

std::vector<std::string_view> CRtHttpFieldList::Elements(std::string_view aValue) {
  std::vector<std::string_view> elements;
  while (!aValue.empty()) {
    size_t comma = aValue.find(',');
    std::string_view element = aValue.substr(0, comma);
    aValue = comma == std::string_view::npos ? std::string_view() : aValue.substr(comma + 1);
    size_t first = element.find_first_not_of(" \t");
    // Skips blank pieces: "a, ,b" gives "a" and "b".
    if (first == std::string_view::npos) continue;
    elements.push_back(element.substr(first, element.find_last_not_of(" \t") + 1 - first));
  }
  return elements;
}

bool CRtHttpFieldList::HasToken(std::string_view aValue, std::string_view aToken) {
  for (std::string_view element : Elements(aValue)) {
    if (IsToken(element, aToken)) return true;
  }
  return false;
}

bool CRtHttpFieldList::LastIsToken(std::string_view aValue, std::string_view aToken) {
  std::vector<std::string_view> elements = Elements(aValue);
  if (elements.empty()) return false;
  // A transfer coding may carry parameters after ";": its name is what stands before them.
  std::string_view name = elements.back().substr(0, elements.back().find(';'));
  // For "gzip, chunked ;x=1" the name is "chunked " before this trim and "chunked" after it.
  return IsToken(name.substr(0, name.find_last_not_of(" \t") + 1), aToken);
}

bool CRtHttpFieldList::IsToken(std::string_view aElement, std::string_view aToken) {
  // Equal sizes are checked first because views need not end in a NUL, and a mere prefix must not
  // match.
  return aElement.size() == aToken.size() && strncasecmp(aElement.data(), aToken.data(), aToken.size()) == 0;
}
