// Counters of the roster and its sort order.

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"

namespace {

bool HasCameraOn(const CTBUserEx& aUser) {
  return std::any_of(aUser.vecVideo.begin(), aUser.vecVideo.end(), [](const ROSTER_VIDEO_STATUS_EX& aChannel) {
    return aChannel.dev_type < 2 && (aChannel.status & 0x400);
  });
}

bool HasCamera(const CTBUserEx& aUser) {
  return std::any_of(aUser.vecVideo.begin(), aUser.vecVideo.end(), [](const ROSTER_VIDEO_STATUS_EX& aChannel) {
    return aChannel.dev_type < 2 && (aChannel.status & 0x20);
  });
}

// The record that speaks for the user: its bound telephone participant when it has one.
const CTBUserEx& AudioRecord(const CTBUserEx& aUser) { return aUser.pBindUser ? *aUser.pBindUser : aUser; }

// Three-way results as the comparators report them, without overflow.
int Order(int64_t aFirst, int64_t aSecond) { return aFirst > aSecond ? 1 : (aFirst < aSecond ? -1 : 0); }

}  // namespace

int CTBConfBusiness::CountMyOnVideos() {
  return static_cast<int>(std::count_if(m_myUser.vecVideo.begin(), m_myUser.vecVideo.end(),
                                        [](const ROSTER_VIDEO_STATUS_EX& aChannel) {
                                          return aChannel.dev_type < 2 && (aChannel.status & 0x400);
                                        }));
}

// The local user's channels count as soon as they are present (0x20). Those of others also need
// the video permission 0x2 on the user and either 0x400 on the channel or the local mark 0x10.
// Unlike CountActiveVideos, this takes channels of every dev_type.
int CTBConfBusiness::CountVideoChannels() {
  int count = 0;
  for (const CTBUserEx* user : m_vecUsers) {
    for (const ROSTER_VIDEO_STATUS_EX& channel : user->vecVideo) {
      if (user == &m_myUser)
        count += (channel.status & 0x20) != 0;
      else if (user->permission & 0x2)
        count += (channel.status & 0x20) && ((channel.status & 0x400) || (channel.dwOperated & 0x10));
    }
  }
  return count;
}

// Applies one rule to all users, the local one included: a present camera that is on but whose
// user lacks permission 0x2 is not counted.
int CTBConfBusiness::CountActiveVideos(int) {
  int count = 0;
  for (const CTBUserEx* user : m_vecUsers) {
    if (!(user->permission & 0x2)) continue;
    for (const ROSTER_VIDEO_STATUS_EX& channel : user->vecVideo)
      count += (channel.status & 0x20) && channel.dev_type < 2 &&
               ((channel.status & 0x400) || (channel.dwOperated & 0x10));
  }
  return count;
}

// One user can add 2: once for the own record and once for the bound telephone. The telephone is
// looked at only when the user's status has 0x20000. The argument is not used.
int CTBConfBusiness::CountActiveAudios(int) {
  auto active = [](const CTBUserEx& aUser) {
    return (aUser.permission & 0x1) && (aUser.status & 0x10) && ((aUser.status & 0x100) || (aUser.dwOperated & 0x8));
  };
  int count = 0;
  for (const CTBUserEx* user : m_vecUsers) {
    count += active(*user);
    if ((user->status & 0x20000) && user->pBindUser && (user->pBindUser->permission & 0x1))
      count += active(*user->pBindUser);
  }
  return count;
}

int CTBConfBusiness::GetMobileUserCount() {
  return static_cast<int>(std::count_if(m_vecUsers.begin(), m_vecUsers.end(), [](const CTBUserEx* aUser) {
    return aUser->wClientType == 3 || aUser->wClientType == 4 || aUser->wClientType == 8;
  }));
}

// Users with status 0x4000 are left out unless they are host or presenter or carry the mark 0x80.
int CTBConfBusiness::GetInteractiveUserCount() {
  return static_cast<int>(std::count_if(m_vecUsers.begin(), m_vecUsers.end(), [this](const CTBUserEx* aUser) {
    return IsHostUid(aUser->uid) || IsPresenterUid(aUser->uid) || !(aUser->status & 0x4000) ||
           (aUser->dwOperated & 0x80);
  }));
}

// The result is the highest weight among the traits a user holds, not their sum. A raised hand
// worth 50 and a running camera worth 30 give 50; a personal weight of 60 lifts that to 60. Audio
// traits are read from the bound telephone where there is one, video traits from the user.
int CTBConfBusiness::GetUserSortWeight(const CTBUserEx* aUser) {
  if (m_confCfg.GetIndustryVersion() == 2) return GetUserClassWeight(aUser);
  if (!aUser) return 0;
  const uint8_t* w = m_globalOption.weights;
  const CTBUserEx& audio = AudioRecord(*aUser);
  int weight = 0;
  auto take = [&](bool aHolds, int aValue) {
    if (aHolds) weight = std::max(weight, aValue);
  };
  take(IsHostUid(aUser->uid), w[TBGlobalOption::kHost]);
  take(IsPresenterUid(aUser->uid), w[TBGlobalOption::kPresenter]);
  // Ranks one below the presenter. The floor of 0 matters when the presenter's weight is itself 0.
  take((aUser->status & 0x8000) != 0, std::max(0, w[TBGlobalOption::kPresenter] - 1));
  take((aUser->status & 0x4) != 0, w[TBGlobalOption::kHandUp]);
  take((audio.status & 0x100) != 0, w[TBGlobalOption::kAudioOn]);
  take(HasCameraOn(*aUser), w[TBGlobalOption::kCameraOn]);
  take((audio.permission & 0x1) != 0, w[TBGlobalOption::kAudioPermission]);
  take((aUser->permission & 0x2) != 0, w[TBGlobalOption::kVideoPermission]);
  take((audio.status & 0x10) != 0, w[TBGlobalOption::kMicrophone]);
  take(HasCamera(*aUser), w[TBGlobalOption::kCamera]);
  return std::max<int>(weight, aUser->weight);
}

// Uses fixed steps instead of the configured weights. The tests only ever raise the value, so a
// presenter with a raised hand stays at 254, while another user with one gets 252.
int CTBConfBusiness::GetUserClassWeight(const CTBUserEx* aUser) {
  if (!aUser || aUser->uid == 0) return 0;
  int weight = IsHostUid(aUser->uid) ? 255 : (IsPresenterUid(aUser->uid) ? 254 : 0);
  if ((aUser->status & 0x8000) && weight < 253) weight = 253;
  if ((aUser->status & 0x4) && weight < 252) weight = 252;
  // Only a weight still at 0 gets here: 10 with audio or a camera on, 7 otherwise. Both stay above
  // the 0 of a record without a uid.
  if (weight < 7) weight = ((AudioRecord(*aUser).status & 0x100) || HasCameraOn(*aUser)) ? 10 : 7;
  return weight;
}

// A positive result ranks the first user higher. Equal weights are settled by role, then by raised
// hand, then by name. A missing record makes the pair equal, and a record with uid 0 ranks below
// one that has a uid.
int CTBConfBusiness::CompareUsers(const CTBUserEx* aFirst, const CTBUserEx* aSecond) {
  if (m_confCfg.GetIndustryVersion() == 2) return CompareUsersClass(aFirst, aSecond);
  if (!aFirst || !aSecond) return 0;
  if ((aFirst->uid == 0) != (aSecond->uid == 0)) return aFirst->uid == 0 ? -1 : 1;
  if (const int byWeight = Order(GetUserSortWeight(aFirst), GetUserSortWeight(aSecond))) return byWeight;
  if (const int byRoleOrHand = CompareRolesAndHands(aFirst, aSecond)) return byRoleOrHand;
  return CompareUsersByName(aFirst, aSecond);
}

// Breaks ties, which arise because a personal weight can equal that of a role. Host goes before
// presenter, and presenter before a raised hand.
int CTBConfBusiness::CompareRolesAndHands(const CTBUserEx* aFirst, const CTBUserEx* aSecond) {
  if (const int byRole = Order(IsHostUid(aFirst->uid), IsHostUid(aSecond->uid))) return byRole;
  if (const int byRole = Order(IsPresenterUid(aFirst->uid), IsPresenterUid(aSecond->uid))) return byRole;
  const bool firstHand = aFirst->status & 0x4, secondHand = aSecond->status & 0x4;
  if (firstHand && secondHand) {
    // The arguments are swapped so that the earlier hand ranks higher: raised at 100 against 200,
    // Order(200, 100) gives 1 for the first user.
    if (const int byTime = Order(aSecond->dwHandupTimestamp, aFirst->dwHandupTimestamp)) return byTime;
  } else if (firstHand != secondHand) {
    return firstHand ? 1 : -1;
  }
  return 0;
}

// The fixed-step counterpart of CompareUsers. Here names are compared with regard to case, so
// "Zoe" ranks above "ann", whereas CompareUsersByName puts "ann" first.
int CTBConfBusiness::CompareUsersClass(const CTBUserEx* aFirst, const CTBUserEx* aSecond) {
  if (!aFirst || !aSecond) return 0;
  if (const int byWeight = Order(GetUserClassWeight(aFirst), GetUserClassWeight(aSecond))) return byWeight;
  if (const int byRoleOrHand = CompareRolesAndHands(aFirst, aSecond)) return byRoleOrHand;
  const bool firstNamed = !aFirst->szNameUtf8.empty(), secondNamed = !aSecond->szNameUtf8.empty();
  if (!firstNamed || !secondNamed) return Order(firstNamed, secondNamed);
  return Order(0, std::strcmp(aFirst->szNameUtf8.c_str(), aSecond->szNameUtf8.c_str()));
}

int CTBConfBusiness::CompareUsersByName(const CTBUserEx* aFirst, const CTBUserEx* aSecond) {
  if (!aFirst || !aSecond) return 0;
  const bool firstNamed = !aFirst->szNameUtf8.empty(), secondNamed = !aSecond->szNameUtf8.empty();
  if (!firstNamed || !secondNamed) return Order(firstNamed, secondNamed);
  // Names that sort earlier rank higher: for "Ann" against "Bob" the comparison is negative and
  // Order(0, negative) gives 1. A user without a name ranks below a named one, and two without are
  // equal.
  return Order(0, strcasecmp(aFirst->szNameUtf8.c_str(), aSecond->szNameUtf8.c_str()));
}

// Gives 5, 0 or -5, depending on who has audio on (0x100). A user bound to a telephone is judged
// by the telephone's status alone.
int CTBConfBusiness::CompareUsersByAudio(const CTBUserEx* aFirst, const CTBUserEx* aSecond) {
  if (!aFirst || !aSecond) return 0;
  const int first = (AudioRecord(*aFirst).status & 0x100) ? 1 : 0;
  const int second = (AudioRecord(*aSecond).status & 0x100) ? 1 : 0;
  return 5 * (first - second);
}

// The order rests on whether a camera is on and does not read nLevel. As in CompareUsersByAudio,
// the result is 5, 0 or -5.
int CTBConfBusiness::CompareUsersByLevel(const CTBUserEx* aFirst, const CTBUserEx* aSecond) {
  if (!aFirst || !aSecond) return 0;
  return (HasCameraOn(*aFirst) ? 5 : 0) - (HasCameraOn(*aSecond) ? 5 : 0);
}
