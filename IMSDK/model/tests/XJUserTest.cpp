/*
 * Checks the update document a user record builds from its details: which fields appear, in which
 * order, and that their text survives an XML reader unchanged. The expected order is the one the
 * first test fixes.
 */
#include "IMSDK/model/XJUser.h"

#include <gtest/gtest.h>

#include "IMSDK/model/tests/XmlLint.h"

TEST(XJUserTest, DetailNamesInWireOrder)
{
    EXPECT_EQ(XJUser::DETAILNAMES(),
              "ID,NAME,PIC,SEX,BIRTHDAY,NOTE,JOB,MOBILE,OPHONE,EMAIL,ROOMNUM,SHORTNUM,FIRSTSPELL,"
              "FULLSPELL,DEPTID,LASTOFFDATE");
}

TEST(XJUserTest, UpdateInfosListPresentFieldsInWireOrderEmptyOnesIncluded)
{
    XJUser user;
    EXPECT_EQ(user.getUpdateInfos(), "<u></u>");

    user.setShortNum("8001");
    user.setName("Li Lei");
    user.setNote("");
    user.setOPhone("010-1234");
    user.setLogin("ignored");  // not a changeable detail
    // The setters ran in another order, SHORTNUM first, yet the items follow the detail names; the
    // empty NOTE gives an item and the unset PIC none.
    EXPECT_EQ(user.getUpdateInfos(),
              "<u><i s1=\"NAME\"><![CDATA[Li Lei]]></i><i s1=\"NOTE\"><![CDATA[]]></i>"
              "<i s1=\"OPHONE\"><![CDATA[010-1234]]></i><i s1=\"SHORTNUM\"><![CDATA[8001]]></i></u>");
}

TEST(XJUserTest, UpdateInfosValueCannotEndItsSectionOrAddItems)
{
    const std::string hostile = "a]]></i><i s1=\"PIC\">x<![CDATA[ & ]]>";
    XJUser user;
    user.setNote(hostile);
    user.setJob("<b>&amp;</b>");
    const std::string document = user.getUpdateInfos();

    // Stops on a malformed document, since the XPath queries below need one that parses. The count
    // of 2 shows that the PIC text inside the note stayed text.
    ASSERT_TRUE(XmlLint::isWellFormed(document)) << document;
    EXPECT_EQ(XmlLint::xpath(document, "count(/u/i)"), "2");
    EXPECT_EQ(XmlLint::xpath(document, "string(/u/i[@s1=\"NOTE\"])"), hostile);
    EXPECT_EQ(XmlLint::xpath(document, "string(/u/i[@s1=\"JOB\"])"), "<b>&amp;</b>");
}
