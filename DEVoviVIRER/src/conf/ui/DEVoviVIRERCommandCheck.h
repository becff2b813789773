#pragma once
// The key rules the facade applies to a create or join command before it shows a screen. A key
// counts as given only when it holds a non-empty text; a text that is not a JSON object gives none.
#include <string>

class DEVoviVIRERCommandCheck {
 public:
  static bool isValidCreateCommand(const std::string& aJson);
  static bool isValidJoinCommand(const std::string& aJson);
};
