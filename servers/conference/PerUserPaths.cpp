#include "servers/conference/PerUserPaths.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdemp/SdempPathNames.h"
#include "platform/sdemp/SdempUid.h"

// Named: the sources compile in batches, where anonymous names of other files meet.
namespace per_user_paths {

std::optional<uint32_t> Decimal(std::string_view aText) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), value);
  if (aText.empty() || error != std::errc() || end != aText.data() + aText.size()) return std::nullopt;
  return value;
}

PerUserPaths::Rule Named(std::optional<uint32_t> aUid) {
  // A name that is no user's id makes the path nobody's own; the clients pass it by.
  if (!aUid || *aUid == 0 || *aUid > SDEMP_MAX_TWO_BYTE_UID) return {};
  return {PerUserPaths::Maker::kNamedUser, static_cast<uint16_t>(*aUid)};
}

std::optional<uint32_t> SeqId(std::string_view aName) {
  if (aName.size() != 2) return std::nullopt;
  const std::string id(aName);
  return DecodeUid(id.c_str());
}

// A document's id carries its sharer's uid in the high half.
PerUserPaths::Rule Sharer(std::string_view aDocId) {
  const std::optional<uint32_t> doc = Decimal(aDocId);
  return Named(doc ? std::optional<uint32_t>(*doc >> 16) : std::nullopt);
}

}  // namespace per_user_paths

PerUserPaths::Rule PerUserPaths::MakerOf(const std::string& aPath) {
  using namespace per_user_paths;
  const std::vector<std::string> n = SdempPathNames(aPath);
  const size_t count = n.size();
  auto at = [&](size_t aIndex) { return aIndex < count ? std::string_view(n[aIndex]) : std::string_view(); };
  if (count < 2) return {};
  if (n[0] == "roster" || n[0] == "Audio") return Named(SeqId(n[1]));
  if (n[0] == "Video") return n[1] == "ctrl" ? Named(Decimal(at(2))) : Named(Decimal(n[1]));
  if (n[0] == "AS") return Named(Decimal(n[1]));
  if (n[0] == "DS") return Sharer(n[1]);
  if (n[0] == "BGPIC" && n[1] == "DS") return Sharer(at(2));
  if (n[0] == "MeetingMgr" && n[1] == "Info" && at(2) == "DS" && count >= 4 && n[3] != "DocId") return Sharer(n[3]);
  if (n[0] == "MeetingMgr" && n[1] == "CallRoll" && count >= 3) {
    // "caller" or "caller_answerer": a roll call is its caller's, an answer its answerer's.
    const size_t underscore = n[2].find('_');
    return Named(Decimal(underscore == std::string_view::npos ? n[2] : n[2].substr(underscore + 1)));
  }
  if (n[0] == "MsgData") return Named(Decimal(n[1]));
  if (n[0] != "GW") return {};
  if (n[1] != "Req") return {Maker::kServer, 0};
  const std::string_view kind = at(2);
  if (kind == "2" || kind == "5" || kind == "VideoTranscoding") return Named(Decimal(at(3)));
  if (kind == "VideoMixing") return Named(SeqId(at(3)));
  // A conversion request runs straight into its requester's uid: "/GW/Req/4UID/DOC".
  if (kind.size() > 1 && kind.front() == '4') return Named(Decimal(kind.substr(1)));
  return {};
}

bool PerUserPaths::MayMake(uint16_t aUid, const std::string& aPath) {
  const Rule rule = MakerOf(aPath);
  switch (rule.maker) {
    case Maker::kAnyone: return true;
    case Maker::kNamedUser: return aUid == rule.uid;
    case Maker::kServer: return false;
  }
  return false;
}

bool PerUserPaths::MayFetch(uint16_t aUid, const std::string& aPath) {
  using namespace per_user_paths;
  const std::vector<std::string> n = SdempPathNames(aPath);
  if (n.empty() || n[0] != "MsgData") return true;
  if (n.size() != 3) return false;
  const size_t underscore = n[2].find('_');
  const Rule sender = Named(Decimal(n[1]));
  const Rule receiver = underscore == std::string_view::npos ? Rule{} : Named(Decimal(n[2].substr(0, underscore)));
  const auto names = [aUid](const Rule& aRule) { return aRule.maker == Maker::kNamedUser && aRule.uid == aUid; };
  return names(sender) || names(receiver);
}

bool PerUserPaths::IsForServerAlone(const std::string& aPath) {
  // Every update the server relays passes here, audio packets and video frames too: a path whose
  // first name does not begin with "MeetingMgr" is told apart without being split.
  constexpr std::string_view kFolder = "MeetingMgr";
  const size_t first = aPath.find_first_not_of("/\\");
  if (first == std::string::npos || std::string_view(aPath).substr(first, kFolder.size()) != kFolder) return false;
  const std::vector<std::string> n = SdempPathNames(aPath);
  return n.size() >= 2 && n[0] == kFolder && n[1] == "MsgData";
}
