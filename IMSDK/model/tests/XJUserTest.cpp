#include "IMSDK/model/XJUser.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Runs xmllint over the document and answers its output less the final line feed, or absent
// when it fails.
std::optional<std::string> xmllint(const std::string& document, const std::string& arguments)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("xjuser-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(path) << document;
    const std::string command = "xmllint " + arguments + " " + path.string() + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    std::array<char, 256> buffer{};
    while (size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        output.append(buffer.data(), got);
    const int status = ::pclose(pipe.release());
    std::filesystem::remove(path);
    if (status != 0)
        return std::nullopt;
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

} // namespace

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

    ASSERT_TRUE(xmllint(document, "--noout").has_value()) << document;
    EXPECT_EQ(xmllint(document, "--xpath 'count(/u/i)'"), "2");
    EXPECT_EQ(xmllint(document, "--xpath 'string(/u/i[@s1=\"NOTE\"])'"), hostile);
    EXPECT_EQ(xmllint(document, "--xpath 'string(/u/i[@s1=\"JOB\"])'"), "<b>&amp;</b>");
}
