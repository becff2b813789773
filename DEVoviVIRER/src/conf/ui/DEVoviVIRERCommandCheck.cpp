/*
 * Decides from the command text alone whether a create or join may go on, keeping nothing between
 * calls. Both checks parse the text into an object and then look for their required keys, with
 * userType deciding which account keys are among them.
 */
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERCommandCheck.h"

#include <json/value.h>

#include "oskit/foundation/JsonText.h"

namespace devovivirer_command_check {

Json::Value parsedObject(const std::string& aJson) {
  std::optional<Json::Value> parsed = oskit::JsonText::parse(aJson);
  // An empty object stands in for unusable text, since looking up a key on an array or a plain
  // value is an error in JsonCpp. Each lookup then finds nothing and the check fails in the normal
  // way.
  return parsed && parsed->isObject() ? *parsed : Json::Value(Json::objectValue);
}

bool hasText(const Json::Value& aCommand, const char* aKey) {
  const Json::Value& value = aCommand[aKey];
  return value.isString() && !value.asString().empty();
}

// "userType" as a number; none when missing or not a number.
std::optional<double> userType(const Json::Value& aCommand) {
  const Json::Value& value = aCommand["userType"];
  return value.isNumeric() ? std::optional<double>(value.asDouble()) : std::nullopt;
}

}  // namespace devovivirer_command_check

using namespace devovivirer_command_check;

bool DEVoviVIRERCommandCheck::isValidCreateCommand(const std::string& aJson) {
  const Json::Value command = parsedObject(aJson);
  const std::optional<double> type = userType(command);
  // Only the integer value 1 asks for a password.
  if (type && static_cast<long long>(*type) == 1 && !hasText(command, "userPwd")) return false;
  return hasText(command, "username") && hasText(command, "displayname") && hasText(command, "meetingPassword");
}

bool DEVoviVIRERCommandCheck::isValidJoinCommand(const std::string& aJson) {
  const Json::Value command = parsedObject(aJson);
  const std::optional<double> type = userType(command);
  // Stricter than create: a type of 2 also needs userPwd. A missing type passes this line but
  // still needs a username below.
  if (type && *type != 0 && !hasText(command, "userPwd")) return false;
  // A guest (type 0) joins by display name alone.
  if ((!type || *type != 0) && !hasText(command, "username")) return false;
  return hasText(command, "meetingId") && hasText(command, "displayname") && hasText(command, "meetingPassword");
}
