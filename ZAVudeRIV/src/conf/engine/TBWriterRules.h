#pragma once
// Who may write each family of the meeting tree's resources: the host, the presenter, the
// participant a path names, a document's sharer, the media gateway, anyone. The relay names the
// true writer of every record, so a record is judged by that writer against the meeting's roles
// before any handler sees it. A refused record changes nothing; it is logged once for its path,
// action and writer, so that a stream of refused frames gives one line.

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/ITbMeetingRoles.h"
#include "platform/sdemp/sdemp.h"

class TBWriterRules {
 public:
  // Who may make a change of a family.
  enum class Writer {
    kAnyone,
    kNobody,
    // The host, or the host that handed it the role while that one has not yet seen it go.
    kHost,
    // As kHost; anyone while no host is in the roster.
    kHostOrNoHost,
    // As kHostOrNoHost; in a meeting run without a host anyone changes the controls as well.
    kMeetingOption,
    kPresenter,
    // The caller the path names, while it is host, presenter or assistant.
    kRollCaller,
    // The participant the path names.
    kNamedUser,
    // The same, or one of the servers' own writers (IsServerWriter), which speak for the participant
    // the path names.
    kNamedUserOrServer,
    // The sharer of the document the path names (its id's high 16 bits), or the gateway.
    kDocSharerOrGateway,
    kDocSharerOrPresenter,
    // The presenter, one with the annotation right, or the gateway.
    kMayShare,
    // The author the path names, while it may annotate or is presenter.
    kAuthor,
    // Anyone who may annotate, or the presenter.
    kAnnotator,
    kAppShareSharer,
    kGateway,
    // The gateway's presence: the first writer that is no participant, then only that one.
    kGatewayPresence,
  };

  // Writers from this id on may be the servers' own.
  static constexpr TBUserID kFirstServerUid = 20000;

  // Whether the writer is one of the servers' own, which speak for participants: one from
  // kFirstServerUid on that is no participant of the roster. Attendees hold such ids too, and a
  // participant speaks only for itself.
  static bool IsServerWriter(TBUserID aWriter, ITbMeetingRoles& aRoles);

  // The user id of the record's writer as the relay names it; 0 when the record names none.
  static TBUserID WriterOf(const sdemp_update_record& aRecord);
  // Who may make the record's change of its family.
  static Writer RuleFor(const char* aPath, uint8_t aAction);

  // Whether the record's writer may make its change. A record that stood on the tree when this
  // client joined (aStanding) passes the same rules, against the roles the client knows then; but a
  // role's node (host, presenter, the application share's sponsor) stands as the relay kept it: the
  // relay takes its change only from whom the clients would, and its writer may have handed the
  // host role on or left since.
  bool Allows(const sdemp_update_record& aRecord, ITbMeetingRoles& aRoles, bool aStanding = false);

 private:
  // Logs the refusal unless this change of the path was refused from this writer before.
  void LogRefusal(const sdemp_update_record& aRecord, TBUserID aWriter);

  std::set<std::tuple<std::string, uint8_t, TBUserID>> m_logged;
};
