/*
 * Turns a received update into the operation it asks for and the ids it concerns. The path is
 * split into components, the first ones select the layout, and the update's action then selects
 * the operation. An update that fits no layout leaves the operation at 0, which the caller sees as
 * result 1; background pictures report the checked action itself instead. No state is kept between
 * calls.
 */
#include <charconv>
#include <cstring>
#include <string_view>

#include "ZAVudeRIV/src/conf/core/ant/SplitResourcePath.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"

namespace {

// Leading decimal digits; text that is not a number reads as 0.
int32_t PathNumber(std::string_view aText) {
  int32_t value = 0;
  // Parsing stops at the first character that is no digit, so "12ab" reads as 12. A number too
  // large for 32 bits reads as 0, which the callers treat as a missing id.
  const auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), value);
  (void)end;
  return error == std::errc() ? value : 0;
}

bool PathStartsWith(const std::string& aText, std::string_view aPrefix) { return aText.rfind(aPrefix, 0) == 0; }

std::string_view UpdateData(const sdemp_update_record& aUpdate) {
  // Null data counts as empty whatever its stated length, so the readers below need no null check
  // of their own.
  return aUpdate.param_bs.data == nullptr ? std::string_view() : std::string_view(aUpdate.param_bs.data, aUpdate.param_bs.len);
}

// The first four bytes of the data, little-endian; 0 when the data is shorter.
int32_t DataLeadingWord(const sdemp_update_record& aUpdate) {
  const std::string_view data = UpdateData(aUpdate);
  if (data.size() < 4) {
    return 0;
  }
  uint32_t word = 0;
  // Runs from the highest byte down, so the result does not depend on the machine's byte order:
  // the bytes 2A 01 00 00 give 0x012A, or 298.
  for (int i = 3; i >= 0; --i) {
    word = (word << 8) | static_cast<uint8_t>(data[i]);
  }
  return static_cast<int32_t>(word);
}

std::vector<std::string> PathComponents(const sdemp_update_record& aUpdate) {
  std::vector<std::string> components;
  // The split result is dropped because callers judge the path by its component count, which
  // rejects a path that is too short.
  CAntNetwork::SplitPath(aUpdate.path, components);
  return components;
}

// Callers pass kNone for an action that has no meaning on their path, so it is refused just like
// an unknown action.
int32_t CreateModifyDelete(uint8_t aAction, int32_t aCreate, int32_t aModify, int32_t aDelete) {
  switch (aAction) {
    case CAntNetwork::kCreate:
      return aCreate;
    case CAntNetwork::kModify:
      return aModify;
    case CAntNetwork::kDelete:
      return aDelete;
    default:
      return CAntNetwork::kNone;
  }
}

// /{doc}/{page}/{owner}/...: strokes, pictures and the clearing marker.
void ParseObjectPath(CAntPathInfo& aInfo, const std::vector<std::string>& c, const sdemp_update_record& aUpdate) {
  const size_t n = c.size();
  if (n < 6) return;
  aInfo.nDocId = PathNumber(c[2]);
  aInfo.nPageId = PathNumber(c[3]);
  if (aInfo.nDocId == 0 || aInfo.nPageId == 0) return;
  aInfo.nOwner = PathNumber(c[4]);
  // For "/Ant/WB/1/3/12/imag/7/data" this gives document 1, page 3, owner 12 and picture 7.
  if (PathStartsWith(c[5], "imag")) {
    if (n < 8) return;
    aInfo.nObjectId = PathNumber(c[6]);
    if (PathStartsWith(c[7], "data")) {
      // Creation only announces the picture; its content can be used once kDataComplete arrives. A
      // position update, below, is reported the same way whatever its action.
      aInfo.nOperation = aUpdate.action == CAntNetwork::kDataComplete ? CAntNetwork::kPictureData
                                                                        : CreateModifyDelete(aUpdate.action, CAntNetwork::kPictureAnnounced,
                                                                                             CAntNetwork::kNone, CAntNetwork::kPictureDelete);
    } else if (PathStartsWith(c[7], "pos")) {
      aInfo.nOperation = CAntNetwork::kPicturePosition;
    }
    return;
  }
  if (c[5] == "ClnStroke") {
    if (n < 7 || c[6] != "Cln") return;
    aInfo.nObjectId = 0;
    aInfo.nOperation = CreateModifyDelete(aUpdate.action, CAntNetwork::kClearBegin, CAntNetwork::kNone, CAntNetwork::kClearEnd);
    return;
  }
  aInfo.nObjectId = PathNumber(c[5]);
  if (aInfo.nObjectId == 0) return;
  // Only a modify looks at this flag. Without it, added points would be taken for a full
  // replacement of the stroke.
  const bool append = aUpdate.param_dw == CAntNetwork::kAllBits && aUpdate.param_dw2 == CAntNetwork::kAllBits;
  aInfo.nOperation = CreateModifyDelete(aUpdate.action, CAntNetwork::kObjectAdd,
                                        append ? CAntNetwork::kObjectAppend : CAntNetwork::kObjectModify,
                                        CAntNetwork::kObjectDelete);
}

void ParseCreatePath(CAntPathInfo& aInfo, const std::vector<std::string>& c, uint8_t aAction) {
  const size_t n = c.size();
  // Four components name a document and five a page in it: "/Ant/WB/Create/2" is document 2,
  // "/Ant/WB/Create/2/5" its page 5. Modifying a page is not recognised, while modifying a
  // document is.
  if (n != 4 && n != 5) return;
  aInfo.nDocId = PathNumber(c[3]);
  if (aInfo.nDocId == 0) return;
  if (n == 5) {
    aInfo.nPageId = PathNumber(c[4]);
    if (aInfo.nPageId == 0) return;
    aInfo.nOperation = CreateModifyDelete(aAction, CAntNetwork::kPageCreate, CAntNetwork::kNone, CAntNetwork::kPageDelete);
    return;
  }
  aInfo.nOperation = CreateModifyDelete(aAction, CAntNetwork::kDocCreate, CAntNetwork::kDocModify, CAntNetwork::kDocDelete);
}

// The page id a "Tab" update carries as decimal text, read no further than its data.
int32_t TabPageId(const sdemp_update_record& aUpdate) {
  const std::string_view data = UpdateData(aUpdate);
  return PathNumber(data.substr(0, data.find('\0')));
}

}  // namespace

int CAntNetwork::SplitPath(const char* aPath, std::vector<std::string>& aComponents) {
  ANT_LOG_INFO("CAntNetwork::SplitPath:" << (aPath ? aPath : ""));
  return SplitResourcePath(aComponents, aPath);
}

int CAntNetwork::ParseAntPath(CAntPathInfo& aInfo, const sdemp_update_record& aUpdate) {
  // Starts from defaults so that ids from an earlier update cannot survive in a reused record.
  aInfo = CAntPathInfo();
  const std::vector<std::string> c = PathComponents(aUpdate);
  const size_t n = c.size();
  if (n <= 1 || c[0] != "Ant") return 1;
  aInfo.nModuleType = AntModuleFromWord(c[1]);
  if (n == 2) return 1;
  if (c[2] == "Create") {
    ParseCreatePath(aInfo, c, aUpdate.action);
  } else if (c[2] == "DeletePage") {
    if (n == 5) {
      aInfo.nDocId = PathNumber(c[3]);
      aInfo.nPageId = PathNumber(c[4]);
      if (aInfo.nDocId != 0 && aInfo.nPageId != 0) {
        aInfo.nOperation = CreateModifyDelete(aUpdate.action, kPageDeleting, kNone, kPageDeleted);
      }
    }
  } else if (c[2] == "Tab") {
    if (n == 4) {
      aInfo.nDocId = PathNumber(c[3]);
      // An update without data leaves the page id at its default and is still recognised, since
      // only the document id is required.
      if (!UpdateData(aUpdate).empty()) aInfo.nPageId = TabPageId(aUpdate);
      if (aInfo.nDocId != 0) aInfo.nOperation = CreateModifyDelete(aUpdate.action, kTabCreate, kTabModify, kTabDelete);
    }
  } else if (c[2] == "PageId") {
    // The action is not looked at here, and data shorter than four bytes reports page 0.
    aInfo.nOperation = kLastPageId;
    aInfo.nPageId = DataLeadingWord(aUpdate);
  } else {
    ParseObjectPath(aInfo, c, aUpdate);
  }
  return aInfo.nOperation == kNone ? 1 : 0;
}

// Does not reset aInfo, so fields that a module's layout lacks, such as wShareId outside
// application share, keep the caller's values. The ids are filled in before the action is checked,
// so they count only when 0 is returned.
int CAntNetwork::ParseBgpicPath(CAntBgpicPathInfo& aInfo, const sdemp_update_record& aUpdate) {
  const std::vector<std::string> c = PathComponents(aUpdate);
  const size_t n = c.size();
  if (n < 4 || c[0] != "BGPIC") return 1;
  const int32_t docId = PathNumber(c[2]);
  const int32_t pageWord = PathNumber(c[3]);
  switch (AntModuleFromWord(c[1])) {
    case kAntModuleWhiteboard:
      if (n != 5) return 1;
      aInfo.nModuleType = kAntModuleWhiteboard;
      aInfo.nDocId = docId;
      aInfo.nPageId = pageWord;
      aInfo.nStepId = static_cast<int8_t>(PathNumber(c[4]));
      break;
    case kAntModuleAppShare:
      aInfo.nModuleType = kAntModuleAppShare;
      aInfo.nDocId = docId;
      aInfo.nPageId = pageWord;
      aInfo.wShareId = static_cast<uint16_t>(docId);
      break;
    case kAntModuleDocShare:
      aInfo.nModuleType = kAntModuleDocShare;
      aInfo.nDocId = docId;
      // Document share packs page and step into one number: 1203 means page 12, step 3.
      aInfo.nPageId = pageWord / 100;
      aInfo.nStepId = static_cast<int8_t>(pageWord % 100);
      break;
    default:
      return 1;
  }
  if (aUpdate.action != kCreate && aUpdate.action != kDelete && aUpdate.action != kDataComplete) return 1;
  aInfo.nAction = aUpdate.action;
  return 0;
}

int CAntNetwork::ParseModuleInfoPath(CAntModuleInfoPath& aInfo, const sdemp_update_record& aUpdate) {
  aInfo = CAntModuleInfoPath();
  const std::vector<std::string> c = PathComponents(aUpdate);
  if (c.size() < 3 || c[0] != "MeetingMgr" || c[1] != "Info") return 1;
  aInfo.nModuleType = AntModuleFromWord(c[2]);
  const bool createOrModify = aUpdate.action == kCreate || aUpdate.action == kModify;
  // At module level a creation counts as a change, 2. Only a path that names a document, as in
  // "/MeetingMgr/Info/DS/7", can yield 1.
  aInfo.nOperation = createOrModify ? 2 : aUpdate.action == kDelete ? 3 : 0;
  if (c.size() >= 4) {
    if (c[3] == "DocId") {
      // Clears the module-level value set above, so deleting "DocId", or updating it without data,
      // is not recognised.
      aInfo.nOperation = 0;
      if (createOrModify && !UpdateData(aUpdate).empty()) {
        aInfo.nOperation = 4;
        aInfo.nId = DataLeadingWord(aUpdate);
      }
    } else {
      aInfo.nId = PathNumber(c[3]);
      // A last component that reads as 0 leaves the module-level operation standing, with no
      // document id.
      if (aInfo.nId != 0) {
        const int32_t operation = CreateModifyDelete(aUpdate.action, 1, 2, 3);
        if (operation != 0) aInfo.nOperation = operation;
      }
    }
  }
  return aInfo.nOperation == 0 ? 1 : 0;
}
