/*
 * Compares two records by lower-cased id and overwrites seven detail fields, leaving whatever else
 * the shown record holds as it was.
 */
#include "ZULPro/view/contants/FetchedUserDetails.h"

#include "IMSDK/model/XJUser.h"
#include "oskit/foundation/TextCase.h"

bool FetchedUserDetails::isAbout(const XJUser& fetched, const XJUser& shown)
{
    // A missing id compares as empty text.
    return oskit::TextCase::lowercase(fetched.ID().value_or("")) == oskit::TextCase::lowercase(shown.ID().value_or(""));
}

void FetchedUserDetails::copyInto(XJUser& shown, const XJUser& fetched)
{
    shown.setJob(fetched.job());
    shown.setSex(fetched.sex());
    shown.setBirthday(fetched.birthday());
    shown.setMobile(fetched.mobile());
    shown.setOPhone(fetched.OPhone());
    shown.setEmail(fetched.email());
    shown.setLastOffDate(fetched.lastOffDate());
}
