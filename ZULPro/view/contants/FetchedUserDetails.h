#pragma once
// A user's details as a GUI reply brings them, taken into the record a screen shows. Replies reach
// every screen that listens, so a screen takes only those about its own user.

class XJUser;

class FetchedUserDetails {
public:
    // Whether `fetched` is about `shown` (ids compared without regard to case).
    static bool isAbout(const XJUser& fetched, const XJUser& shown);
    // Copies job, sex, birthday, mobile, office phone, e-mail and the last time off line.
    static void copyInto(XJUser& shown, const XJUser& fetched);
};
