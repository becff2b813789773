/*
 * Fills a user record from XML events. A start tag remembers the field key, text events gather the
 * value, and the end tag looks the key up in the chosen table and calls its setter. The three
 * tables share the setters below and differ only in which keys they accept, so the same document
 * can change different fields depending on the table.
 */
#include "IMSDK/command/XJUserDetailReader.h"

#include "oskit/foundation/NumberText.h"

namespace {

// Plain functions with one signature, so that the tables can hold them as Setter pointers.
void setName(XJUser& user, const std::string& value) { user.setName(value); }
void setNote(XJUser& user, const std::string& value) { user.setNote(value); }
void setPic(XJUser& user, const std::string& value) { user.setPic(value); }
void setSex(XJUser& user, const std::string& value) { user.setSex(value); }
void setBirthday(XJUser& user, const std::string& value) { user.setBirthday(value); }
void setJob(XJUser& user, const std::string& value) { user.setJob(value); }
void setMobile(XJUser& user, const std::string& value) { user.setMobile(value); }
void setOPhone(XJUser& user, const std::string& value) { user.setOPhone(value); }
void setEmail(XJUser& user, const std::string& value) { user.setEmail(value); }
void setRoomNum(XJUser& user, const std::string& value) { user.setRoomNum(value); }
void setDeptID(XJUser& user, const std::string& value) { user.setDeptID(value); }
void setShortNum(XJUser& user, const std::string& value) { user.setShortNum(value); }
void setSecLevel(XJUser& user, const std::string& value) { user.setSecLevel(value); }
void setLastOffDate(XJUser& user, const std::string& value) { user.setLastOffDate(value); }
void setNameSP(XJUser& user, const std::string& value) { user.setNameSP(value); }
void setNameAllSP(XJUser& user, const std::string& value) { user.setNameAllSP(value); }
// The only setter that converts: the record keeps the status as a number.
void setUserStatus(XJUser& user, const std::string& value) {
    user.setUserStatus(oskit::NumberText::longLongValue(value));
}

}  // namespace

// Both arguments are kept by reference and must outlive the reader; the tables below are static
// and do.
XJUserDetailReader::XJUserDetailReader(XJUser& user, const Fields& fields) : user_(user), fields_(fields) {}

// The widest table, and the only one that accepts the name, its spellings, the department, the
// security level and the last offline date.
const XJUserDetailReader::Fields& XJUserDetailReader::detailFields() {
    static const Fields fields{
        {"NAME", setName},         {"NOTE", setNote},           {"PIC", setPic},
        {"SEX", setSex},           {"BIRTHDAY", setBirthday},   {"JOB", setJob},
        {"MOBILE", setMobile},     {"OPHONE", setOPhone},       {"EMAIL", setEmail},
        {"ROOMNUM", setRoomNum},   {"DEPTID", setDeptID},       {"SHORTNUM", setShortNum},
        {"SECLEVEL", setSecLevel}, {"LASTOFFDATE", setLastOffDate}, {"FIRSTSPELL", setNameSP},
        {"FULLSPELL", setNameAllSP},
    };
    return fields;
}

// NAME is not among these keys, so a name in a change reply leaves the record as it is.
const XJUserDetailReader::Fields& XJUserDetailReader::changeReplyFields() {
    static const Fields fields{
        {"NOTE", setNote},     {"PIC", setPic},       {"SEX", setSex},       {"BIRTHDAY", setBirthday},
        {"JOB", setJob},       {"MOBILE", setMobile}, {"OPHONE", setOPhone}, {"EMAIL", setEmail},
        {"ROOMNUM", setRoomNum}, {"SHORTNUM", setShortNum},
    };
    return fields;
}

// Differs from the reply's table in one key: STATUS stands in place of SHORTNUM.
const XJUserDetailReader::Fields& XJUserDetailReader::changeNoticeFields() {
    static const Fields fields{
        {"NOTE", setNote},     {"PIC", setPic},       {"SEX", setSex},       {"BIRTHDAY", setBirthday},
        {"JOB", setJob},       {"MOBILE", setMobile}, {"OPHONE", setOPhone}, {"EMAIL", setEmail},
        {"ROOMNUM", setRoomNum}, {"STATUS", setUserStatus},
    };
    return fields;
}

void XJUserDetailReader::didStartDocument() {
    text_.clear();
}

void XJUserDetailReader::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    // Other elements, such as the enclosing "u", leave the key alone.
    if (isElement(name, "i")) {
        key_ = attributes.value("s1");
    }
}

void XJUserDetailReader::didEndElement(const std::string& name) {
    // An "i" element without an "s1" has no key and is passed over.
    if (isElement(name, "i") && key_) {
        auto field = fields_.find(*key_);
        if (field != fields_.end()) {
            // An empty element calls the setter with empty text, so it overwrites the old value.
            field->second(user_, text_);
        }
    }
    // Cleared at the end of every element, known or not, so that no value runs into the next.
    text_.clear();
}

void XJUserDetailReader::foundCharacters(std::string_view text) {
    // Appended, because one value may arrive in several pieces.
    text_.append(text);
}

void XJUserDetailReader::foundCDATA(std::string_view bytes) {
    // CDATA joins the same buffer: "ab" followed by a CDATA section "c" gives "abc".
    text_.append(bytes);
}
