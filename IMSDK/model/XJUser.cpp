/*
 * Names the user details to request and writes a user's present details as an XML change document.
 * Each value passes through cdataSection, so its characters need no escaping.
 */
#include "IMSDK/model/XJUser.h"

#include <utility>
#include <vector>

namespace {

// A value inside CDATA must not close the section early: every "]]>" is split across two
// sections, which a reader joins back into the same characters.
std::string cdataSection(const std::string& value)
{
    std::string out = "<![CDATA[";
    size_t from = 0;
    for (size_t at = value.find("]]>"); at != std::string::npos; at = value.find("]]>", from)) {
        // The cut falls after the two brackets: "a]]>b" becomes "a]]" in one section and ">b" in
        // the next, so neither contains the closing mark.
        out.append(value, from, at + 2 - from);
        out += "]]><![CDATA[";
        from = at + 2;
    }
    out.append(value, from, std::string::npos);
    out += "]]>";
    return out;
}

} // namespace

std::string XJUser::DETAILNAMES()
{
    return "ID,NAME,PIC,SEX,BIRTHDAY,NOTE,JOB,MOBILE,OPHONE,EMAIL,ROOMNUM,SHORTNUM,FIRSTSPELL,"
           "FULLSPELL,DEPTID,LASTOFFDATE";
}

std::string XJUser::getUpdateInfos() const
{
    // Pointers avoid copying the texts and stay valid because the getters return references to
    // members. ID, FIRSTSPELL, FULLSPELL and LASTOFFDATE are requested in DETAILNAMES but not
    // written here.
    const std::vector<std::pair<const char*, const std::optional<std::string>*>> fields = {
        {"NAME", &name()},     {"NOTE", &note()},   {"PIC", &pic()},         {"SEX", &sex()},
        {"BIRTHDAY", &birthday()}, {"JOB", &job()}, {"MOBILE", &mobile()},   {"OPHONE", &OPhone()},
        {"EMAIL", &email()},   {"ROOMNUM", &roomNum()}, {"DEPTID", &deptID()}, {"SHORTNUM", &shortNum()},
    };
    std::string doc = "<u>";
    for (const auto& [wireName, value] : fields) {
        // Absent fields are left out, while a present but empty text still gives an element with
        // an empty value.
        if (!value->has_value())
            continue;
        doc += "<i s1=\"";
        doc += wireName;
        doc += "\">";
        doc += cdataSection(**value);
        doc += "</i>";
    }
    doc += "</u>";
    return doc;
}
