#pragma once
// Wraps fuzz input the way the conference site sends its answers, so that the readers' second
// reading (of the escaped result document) sees the input as well as the first.
#include <string>

inline std::string SiteReplyEscaped(const std::string& aText) {
  std::string escaped;
  for (const char character : aText) {
    switch (character) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += character;
    }
  }
  return escaped;
}

inline std::string SiteReplyWrapped(const std::string& aOperation, const std::string& aText) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope><soap:Body><" + aOperation + "Response><" +
         aOperation + "Return>" + SiteReplyEscaped(aText) + "</" + aOperation + "Return></" + aOperation +
         "Response></soap:Body></soap:Envelope>";
}
