#include "ZAVudeRIV/src/conf/engine/TBWriterRules.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/TBUidText.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/SdempPathNames.h"
#include "platform/sdemp/SdempUid.h"

// Named, not anonymous: the sources of a library compile in batches, where anonymous names meet.
namespace tb_writer_rules {

using Writer = TBWriterRules::Writer;

// One family of resources: the names of its paths, and who may create, modify and delete them.
// Names: a literal; "Name*" a name that begins with Name (the dispatch of "/MeetingMgr" compares
// only the length of its names); "*" any one name; "**" any names that follow, or none; "{uid}"
// a user id in decimal; "{seq}" a user id in its two-character form; "{answer}" a roll-call answer
// "caller_answerer", naming the answerer; "{author}" and "{doc}" the leading digits of a name as
// the annotation engine reads them (0 when it has none), "{doc}" naming the document's sharer.
struct Family {
  const char* names;
  Writer create;
  Writer modify;
  Writer remove;
  // A role's node, which the relay keeps as its rightful writer left it.
  bool keptByTheRelay = false;
};

constexpr Writer kAnyone = Writer::kAnyone, kNobody = Writer::kNobody, kHost = Writer::kHost,
                 kHostOrNoHost = Writer::kHostOrNoHost, kPresenter = Writer::kPresenter,
                 kNamedUser = Writer::kNamedUser, kNamedUserOrServer = Writer::kNamedUserOrServer,
                 kDocSharerOrGateway = Writer::kDocSharerOrGateway, kDocSharerOrPresenter = Writer::kDocSharerOrPresenter,
                 kMayShare = Writer::kMayShare, kAuthor = Writer::kAuthor, kAppShareSharer = Writer::kAppShareSharer,
                 kGateway = Writer::kGateway;

// The first family whose names the path has is the path's.
constexpr Family kFamilies[] = {
    // The meeting's roles, options and state.
    {"MeetingMgr/Host*/**", kHostOrNoHost, kHostOrNoHost, kHostOrNoHost, true},
    {"MeetingMgr/Presenter*/**", kHostOrNoHost, kHostOrNoHost, kHostOrNoHost, true},
    {"MeetingMgr/ASSponsor*/**", kHostOrNoHost, kHostOrNoHost, kHostOrNoHost, true},
    {"MeetingMgr/GlobalOption*/**", Writer::kMeetingOption, Writer::kMeetingOption, Writer::kMeetingOption},
    {"MeetingMgr/VSubscribe*/**", kHost, kHost, kHost},
    {"MeetingMgr/SyncInfo*/**", kPresenter, kPresenter, kPresenter},
    {"MeetingMgr/MtgState*/**", kPresenter, kPresenter, kPresenter},
    {"MeetingMgr/ReqIntrctStatus*/**", kPresenter, kPresenter, kPresenter},
    {"MeetingMgr/ConfSynchr*/**", kHostOrNoHost, kHostOrNoHost, kHostOrNoHost},
    {"MeetingMgr/LockScreen*/**", kHost, kHost, kHost},
    {"MeetingMgr/CallRoll*/{answer}/**", kNamedUser, kNamedUser, kNamedUser},
    {"MeetingMgr/CallRoll*/{uid}/**", Writer::kRollCaller, Writer::kRollCaller, kNamedUser},
    {"MeetingMgr/VideoSynchr*/**", kPresenter, kPresenter, kPresenter},
    {"MeetingMgr/PrimaryVideo*/**", kHostOrNoHost, kHostOrNoHost, kHostOrNoHost},
    {"MeetingMgr/PollVideo*/**", kHost, kHost, kHost},
    // Shared documents and the application share.
    {"MeetingMgr/Info/DS/DocId/**", kMayShare, kMayShare, kPresenter},
    {"MeetingMgr/Info/DS/{doc}/**", kDocSharerOrGateway, kDocSharerOrGateway, kPresenter},
    {"MeetingMgr/Info/AS/**", kAppShareSharer, kAppShareSharer, kAppShareSharer},
    // What else stands there (the gateway's copies of messages, the CDN request, the meeting's
    // info) changes nothing here: of the CDN request the host learns only whose it is, and the
    // gateway takes it from the host alone.
    {"MeetingMgr/**", kAnyone, kAnyone, kAnyone},
    // Each participant's own resources.
    {"roster/{seq}", kNamedUserOrServer, kNamedUserOrServer, kNamedUserOrServer},
    {"roster/**", kNobody, kNobody, kNobody},
    {"Audio/{seq}/**", kNamedUserOrServer, kNamedUserOrServer, kNamedUserOrServer},
    {"Audio/**", kNobody, kNobody, kNobody},
    // A video's owner makes its sub-stream control; its viewers report on it.
    {"Video/ctrl/{uid}/**", kNamedUser, kAnyone, kNamedUser},
    {"Video/{uid}/**", kNamedUser, kNamedUser, kNamedUser},
    {"Video/**", kNobody, kNobody, kNobody},
    // The media gateway: requests to it are its to judge; what it makes is its own.
    {"GW/GW_GUID/**", Writer::kGatewayPresence, Writer::kGatewayPresence, Writer::kGatewayPresence},
    {"GW/Req/**", kAnyone, kAnyone, kAnyone},
    {"GW/**", kGateway, kGateway, kGateway},
    // Annotation: the whiteboard's pages are the presenter's, a document's markers its sharer's too,
    // strokes, pictures and clearing their author's.
    {"Ant/*/PageId/**", kPresenter, kPresenter, kPresenter},
    {"Ant/DS/Create/{doc}/**", kDocSharerOrPresenter, kDocSharerOrPresenter, kDocSharerOrPresenter},
    {"Ant/DS/DeletePage/{doc}/**", kDocSharerOrPresenter, kDocSharerOrPresenter, kDocSharerOrPresenter},
    {"Ant/DS/Tab/{doc}/**", kDocSharerOrPresenter, kDocSharerOrPresenter, kDocSharerOrPresenter},
    {"Ant/*/Create/**", kPresenter, kPresenter, kPresenter},
    {"Ant/*/DeletePage/**", kPresenter, kPresenter, kPresenter},
    {"Ant/*/Tab/**", kPresenter, kPresenter, kPresenter},
    {"Ant/*/*/*/{author}/ClnStroke/**", kAuthor, kAuthor, kAuthor},
    {"Ant/*/*/*/{author}/imag*/**", kAuthor, kAuthor, kAuthor},
    // Whoever may annotate removes a stroke.
    {"Ant/*/*/*/{author}/**", kAuthor, kAuthor, Writer::kAnnotator},
    {"BGPIC/DS/{doc}/**", kDocSharerOrGateway, kDocSharerOrGateway, kPresenter},
    {"BGPIC/AS/{doc}/**", kAppShareSharer, kAppShareSharer, kAppShareSharer},
    {"BGPIC/**", kMayShare, kMayShare, kPresenter},
    {"AS/{uid}/**", kNamedUser, kNamedUser, kNamedUser},
    {"AS/**", kNobody, kNobody, kNobody},
    {"**", kAnyone, kAnyone, kAnyone},
};

// Leading decimal digits as the annotation engine reads a path's number; 0 without any.
uint32_t LeadingNumber(std::string_view aName) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(aName.data(), aName.data() + aName.size(), value);
  (void)end;
  return error == std::errc() ? static_cast<uint32_t>(value) : 0;
}

// What a path's names tell of whom it belongs to.
struct Named {
  TBUserID uid = 0;
  std::optional<uint32_t> doc;
};

bool NameMatches(std::string_view aPattern, const std::string& aName, Named& aNamed) {
  if (aPattern == "*") return true;
  if (aPattern == "{uid}" || aPattern == "{answer}") {
    const auto uid = aPattern == "{uid}" ? TBUidText::Read(aName) : std::optional<TBUserID>();
    const auto answer = aPattern == "{answer}" ? TBUidText::ReadPair(aName) : std::nullopt;
    if (!uid && !answer) return false;
    aNamed.uid = uid ? *uid : answer->second;
    return true;
  }
  if (aPattern == "{seq}") {
    if (aName.size() != 2) return false;
    aNamed.uid = DecodeUid(aName.c_str());
    return true;
  }
  if (aPattern == "{author}") {
    aNamed.uid = static_cast<TBUserID>(LeadingNumber(aName));
    return true;
  }
  if (aPattern == "{doc}") {
    aNamed.doc = LeadingNumber(aName);
    return true;
  }
  if (!aPattern.empty() && aPattern.back() == '*') return aName.rfind(aPattern.substr(0, aPattern.size() - 1), 0) == 0;
  return aPattern == aName;
}

bool PathMatches(std::string_view aPattern, const std::vector<std::string>& aNames, Named& aNamed) {
  size_t at = 0;
  while (!aPattern.empty()) {
    const size_t slash = aPattern.find('/');
    const std::string_view pattern = aPattern.substr(0, slash);
    aPattern = slash == std::string_view::npos ? std::string_view() : aPattern.substr(slash + 1);
    if (pattern == "**") return true;
    if (at == aNames.size() || !NameMatches(pattern, aNames[at], aNamed)) return false;
    ++at;
  }
  return at == aNames.size();
}

const Family& FamilyOf(const char* aPath, Named& aNamed) {
  const std::vector<std::string> names = aPath ? SdempPathNames(aPath) : std::vector<std::string>();
  for (const Family& family : kFamilies) {
    Named named;
    if (PathMatches(family.names, names, named)) {
      aNamed = named;
      return family;
    }
  }
  return kFamilies[std::size(kFamilies) - 1];
}

Writer WriterOfAction(const Family& aFamily, uint8_t aAction) {
  switch (aAction) {
    case SDEMP_ACTION_CREATE:
    case SDEMP_ACTION_DOC_SHARE_COMPLETE:
      return aFamily.create;
    case SDEMP_ACTION_DESTROY:
      return aFamily.remove;
    default:
      return aFamily.modify;
  }
}

// The meeting-wide option's change of the controls.
constexpr uint32_t kControlChange = 2;

}  // namespace tb_writer_rules


TBUserID TBWriterRules::WriterOf(const sdemp_update_record& aRecord) {
  // Two characters, with or without their terminating zero; any other text names nobody.
  const bool named = aRecord.uid.len == 2 || (aRecord.uid.len == 3 && aRecord.uid.data && aRecord.uid.data[2] == '\0');
  if (!aRecord.uid.data || !named) return 0;
  return DecodeUid(aRecord.uid.data);
}

bool TBWriterRules::IsServerWriter(TBUserID aWriter, ITbMeetingRoles& aRoles) {
  return aWriter >= kFirstServerUid && !aRoles.IsParticipant(aWriter);
}

TBWriterRules::Writer TBWriterRules::RuleFor(const char* aPath, uint8_t aAction) {
  using namespace tb_writer_rules;
  Named named;
  return WriterOfAction(FamilyOf(aPath, named), aAction);
}

bool TBWriterRules::Allows(const sdemp_update_record& aRecord, ITbMeetingRoles& aRoles, bool aStanding) {
  using namespace tb_writer_rules;
  if (!aRecord.path) return false;
  Named named;
  const Family& family = FamilyOf(aRecord.path, named);
  if (aStanding && family.keptByTheRelay) return true;
  const Writer rule = WriterOfAction(family, aRecord.action);
  const TBUserID writer = WriterOf(aRecord);
  const auto host = [&] { return aRoles.IsHost(writer) || aRoles.HandedOverTheHostRole(writer); };
  const auto hostOrNoHost = [&] { return host() || !aRoles.HasReachableHost(); };
  const auto mayAnnotate = [&] { return aRoles.MayAnnotate(writer) || aRoles.IsPresenter(writer); };
  const TBUserID sharer = named.doc ? static_cast<TBUserID>(*named.doc >> 16) : 0;
  // A participant of the roster is no gateway, whatever uid it holds: it speaks only for itself.
  const TBUserID gateway = aRoles.IsParticipant(writer) ? 0 : aRoles.GatewayUid();
  bool allowed = false;
  if (rule == Writer::kAnyone) {
    allowed = true;
  } else if (writer != 0) {
    switch (rule) {
      case Writer::kAnyone: allowed = true; break;
      case Writer::kNobody: allowed = false; break;
      case Writer::kHost: allowed = host(); break;
      case Writer::kHostOrNoHost: allowed = hostOrNoHost(); break;
      case Writer::kMeetingOption:
        allowed = hostOrNoHost() || (aRoles.IsRunWithoutHost() && aRecord.param_dw3 == kControlChange);
        break;
      case Writer::kPresenter: allowed = aRoles.IsPresenter(writer); break;
      case Writer::kRollCaller:
        allowed = writer == named.uid && (aRoles.IsHost(writer) || aRoles.IsPresenter(writer) || aRoles.IsAssistant(writer));
        break;
      case Writer::kNamedUser: allowed = writer == named.uid; break;
      case Writer::kNamedUserOrServer: allowed = writer == named.uid || IsServerWriter(writer, aRoles); break;
      case Writer::kDocSharerOrGateway: allowed = writer == sharer || writer == gateway; break;
      case Writer::kDocSharerOrPresenter: allowed = writer == sharer || aRoles.IsPresenter(writer); break;
      case Writer::kMayShare: allowed = mayAnnotate() || writer == gateway; break;
      case Writer::kAuthor: allowed = writer == named.uid && mayAnnotate(); break;
      case Writer::kAnnotator: allowed = mayAnnotate(); break;
      case Writer::kAppShareSharer: allowed = writer == (sharer ? sharer : aRoles.AppShareSharer(aRecord)); break;
      case Writer::kGateway: allowed = writer == gateway; break;
      case Writer::kGatewayPresence:
        allowed = gateway ? writer == gateway : aRecord.action != SDEMP_ACTION_DESTROY && !aRoles.IsParticipant(writer);
        break;
    }
  }
  if (!allowed) LogRefusal(aRecord, writer);
  return allowed;
}

void TBWriterRules::LogRefusal(const sdemp_update_record& aRecord, TBUserID aWriter) {
  // Bounded: a flood of paths costs memory no more than it costs lines.
  static constexpr size_t kRemembered = 1024;
  if (m_logged.size() >= kRemembered) m_logged.clear();
  if (!m_logged.emplace(aRecord.path, aRecord.action, aWriter).second) return;
  TB_LOG_ERROR("TBWriterRules, refused a change without the right, path=" << aRecord.path << ",action="
               << static_cast<int>(aRecord.action) << ",writer=" << aWriter);
}
