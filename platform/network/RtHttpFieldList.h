#pragma once
// A field value that is a comma-separated list (Connection, Expect, Transfer-Encoding).

#include <string_view>
#include <vector>

class CRtHttpFieldList {
 public:
  // The elements without the spaces and tabs around them; empty elements are no elements.
  static std::vector<std::string_view> Elements(std::string_view aValue);
  // Whether an element is the token, case ignored.
  static bool HasToken(std::string_view aValue, std::string_view aToken);
  static bool IsToken(std::string_view aElement, std::string_view aToken);
  // Whether the last element, its parameters left out, is the token (a final "chunked" of
  // Transfer-Encoding).
  static bool LastIsToken(std::string_view aValue, std::string_view aToken);
};
