#pragma once

// The facade's requests that the managers make on their own: the first data fetch after a
// login and the user list after the organisation. They go through the facade, which checks the
// session as it does for any caller. Every operation has an empty default.
class XIFacadeRequests {
public:
    virtual ~XIFacadeRequests() = default;

    virtual void getEntireOrg() {}
    virtual void getOrgAllUserInfo() {}
    virtual void getAllGroups() {}
    virtual void getAPPList() {}
    virtual void getUserList() {}
    virtual void getOfflineMsg() {}
};
