#pragma once

#include <string>

#include <json/value.h>

class CConfCfg;

// Reads the meeting's permissions text (a JSON array of module objects) into a configuration,
// and holds the JSON and number reading the configuration shares.
class CParseJson {
 public:
  static void ParseJsonUserInfo(CConfCfg& aCfg, const std::string& aPermissions);

  // False with the reader's messages when the text is not JSON.
  static bool Parse(const std::string& aText, Json::Value& aRoot, std::string& aErrors);
  // The C decimal conversion: optional blanks and sign, then the leading digits; 0 when there are
  // none. Saturates instead of overflowing.
  static long long DecimalOf(const std::string& aText);
};
