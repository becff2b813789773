#pragma once

#include <string>

#include "IMSDK/model/XJMemberItem.h"

// A person of the company.
class XJUser : public XJMemberItem {
public:
    static std::string TAG() { return "XJUser"; }

    // The user-detail names asked of the server, comma-joined.
    static std::string DETAILNAMES();

    // The change document of this user: every present detail field as one element.
    std::string getUpdateInfos() const;

    XJ_TEXT(login, setLogin)
    XJ_TEXT(pic, setPic)
    XJ_TEXT(OPhone, setOPhone)
    XJ_TEXT(mobile, setMobile)
    XJ_TEXT(email, setEmail)
    XJ_TEXT(job, setJob)
    XJ_TEXT(address, setAddress)
    XJ_TEXT(note, setNote)
    XJ_TEXT(sex, setSex)
    XJ_TEXT(status, setStatus)
    XJ_TEXT(nameSP, setNameSP)
    XJ_TEXT(nameAllSP, setNameAllSP)
    XJ_TEXT(birthday, setBirthday)
    XJ_TEXT(jobNum, setJobNum)
    XJ_TEXT(roomNum, setRoomNum)
    XJ_TEXT(shortNum, setShortNum)
    XJ_FIELD(int64_t, userStatus, setUserStatus)
    XJ_TEXT(brandID, setBrandID)
    XJ_TEXT(deptID, setDeptID)
    XJ_TEXT(secLevel, setSecLevel)
    XJ_TEXT(lastOffDate, setLastOffDate)
    XJ_TEXT(extData, setExtData)
    XJ_TEXT(extData1, setExtData1)
    XJ_TEXT(extData2, setExtData2)
};
