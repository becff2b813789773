/*
 * Holds the protocol's command codes, their printed names, the notice sub-types and the shared
 * constants to values written out by hand. The command and sub-type accessors are called while the
 * tables are built, and the tests then walk the rows. A command's number is compared with its
 * literal, checked against the codes already seen, and passed to XJUtil::getCmdName to look up its
 * name. The literals are the reference, so a changed code or text shows up here, while a new
 * command is covered only once it has a row.
 */
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJConst.h"
#include "IMSDK/utilites/XJStringTable.h"
#include "IMSDK/utilites/XJUtil.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Sets the code and name written here beside the number from XJCmdCode and the text from
// XJStringTable. The mnemonic and the expected name are separate columns because they differ for
// 821 and because some commands have no name at all.
struct CommandRow {
    // A literal, not taken from the accessor, as otherwise the comparison would prove nothing.
    int code;
    // Filled by calling the accessor while the table is initialised, before the tests run, so the
    // accessors must not rely on globals of other source files that may not be set up yet.
    int16_t accessorValue;
    // The accessor's name without CMD_. It labels failures and is the expected name for each named
    // row except 821.
    const char* mnemonic;
    const char* expectedName;  // nullptr: the string table has no name for it
    // Empty where expectedName is null, and then left out of the comparisons; both columns have to
    // change together when a command gains a name.
    std::string tableName;
};

// Code, mnemonic and name of every command of the protocol.
const CommandRow COMMANDS[] = {
    {2, XJCmdCode::CMD_DTB(), "DTB", "DTB", XJStringTable::CMD_DTB()},
    {8, XJCmdCode::CMD_LGN(), "LGN", "LGN", XJStringTable::CMD_LGN()},
    {9, XJCmdCode::CMD_RLG(), "RLG", "RLG", XJStringTable::CMD_RLG()},
    {10, XJCmdCode::CMD_NCT(), "NCT", "NCT", XJStringTable::CMD_NCT()},
    {11, XJCmdCode::CMD_OUT(), "OUT", "OUT", XJStringTable::CMD_OUT()},
    {12, XJCmdCode::CMD_LBOUT(), "LBOUT", "LBOUT", XJStringTable::CMD_LBOUT()},
    {13, XJCmdCode::CMD_LOUT(), "LOUT", "LOUT", XJStringTable::CMD_LOUT()},
    {16, XJCmdCode::CMD_HLG(), "HLG", "HLG", XJStringTable::CMD_HLG()},
    {17, XJCmdCode::CMD_HOUT(), "HOUT", "HOUT", XJStringTable::CMD_HOUT()},
    {32, XJCmdCode::CMD_LGSC(), "LGSC", nullptr, ""},
    {35, XJCmdCode::CMD_MLGN(), "MLGN", nullptr, ""},
    {100, XJCmdCode::CMD_SUC(), "SUC", "SUC", XJStringTable::CMD_SUC()},
    {101, XJCmdCode::CMD_SVUC(), "SVUC", "SVUC", XJStringTable::CMD_SVUC()},
    {102, XJCmdCode::CMD_AUC(), "AUC", "AUC", XJStringTable::CMD_AUC()},
    {112, XJCmdCode::CMD_OAD(), "OAD", "OAD", XJStringTable::CMD_OAD()},
    {113, XJCmdCode::CMD_CCL(), "CCL", "CCL", XJStringTable::CMD_CCL()},
    {114, XJCmdCode::CMD_SCL(), "SCL", "SCL", XJStringTable::CMD_SCL()},
    {115, XJCmdCode::CMD_CVU(), "CVU", "CVU", XJStringTable::CMD_CVU()},
    {116, XJCmdCode::CMD_CSU(), "CSU", "CSU", XJStringTable::CMD_CSU()},
    {117, XJCmdCode::CMD_GSC(), "GSC", "GSC", XJStringTable::CMD_GSC()},
    {118, XJCmdCode::CMD_GSSC(), "GSSC", "GSSC", XJStringTable::CMD_GSSC()},
    {119, XJCmdCode::CMD_GSI(), "GSI", "GSI", XJStringTable::CMD_GSI()},
    {120, XJCmdCode::CMD_SSI(), "SSI", "SSI", XJStringTable::CMD_SSI()},
    {121, XJCmdCode::CMD_SOU(), "SOU", "SOU", XJStringTable::CMD_SOU()},
    {122, XJCmdCode::CMD_SOUN(), "SOUN", "SOUN", XJStringTable::CMD_SOUN()},
    {129, XJCmdCode::CMD_AV(), "AV", nullptr, ""},
    {200, XJCmdCode::CMD_GAO(), "GAO", "GAO", XJStringTable::CMD_GAO()},
    {201, XJCmdCode::CMD_GOM(), "GOM", "GOM", XJStringTable::CMD_GOM()},
    {202, XJCmdCode::CMD_GOI(), "GOI", "GOI", XJStringTable::CMD_GOI()},
    {203, XJCmdCode::CMD_GOUI(), "GOUI", "GOUI", XJStringTable::CMD_GOUI()},
    {204, XJCmdCode::CMD_GMU(), "GMU", "GMU", XJStringTable::CMD_GMU()},
    {205, XJCmdCode::CMD_GUI(), "GUI", "GUI", XJStringTable::CMD_GUI()},
    {206, XJCmdCode::CMD_SUI(), "SUI", "SUI", XJStringTable::CMD_SUI()},
    {207, XJCmdCode::CMD_GUP(), "GUP", "GUP", XJStringTable::CMD_GUP()},
    {208, XJCmdCode::CMD_SUP(), "SUP", "SUP", XJStringTable::CMD_SUP()},
    {209, XJCmdCode::CMD_PWD(), "PWD", "PWD", XJStringTable::CMD_PWD()},
    {224, XJCmdCode::CMD_PST(), "PST", "PST", XJStringTable::CMD_PST()},
    {225, XJCmdCode::CMD_GUC(), "GUC", "GUC", XJStringTable::CMD_GUC()},
    {226, XJCmdCode::CMD_CON(), "CON", "CON", XJStringTable::CMD_CON()},
    {227, XJCmdCode::CMD_DUC(), "DUC", "DUC", XJStringTable::CMD_DUC()},
    {256, XJCmdCode::CMD_SEL(), "SEL", "SEL", XJStringTable::CMD_SEL()},
    {257, XJCmdCode::CMD_GMR(), "GMR", "GMR", XJStringTable::CMD_GMR()},
    {264, XJCmdCode::CMD_GAL(), "GAL", nullptr, ""},
    {266, XJCmdCode::CMD_SLGN(), "SLGN", nullptr, ""},
    {400, XJCmdCode::CMD_GLT(), "GLT", "GLT", XJStringTable::CMD_GLT()},
    {401, XJCmdCode::CMD_GCT(), "GCT", "GCT", XJStringTable::CMD_GCT()},
    {402, XJCmdCode::CMD_GET(), "GET", "GET", XJStringTable::CMD_GET()},
    {403, XJCmdCode::CMD_GMF(), "GMF", "GMF", XJStringTable::CMD_GMF()},
    {404, XJCmdCode::CMD_GDT(), "GDT", "GDT", XJStringTable::CMD_GDT()},
    {405, XJCmdCode::CMD_GGI(), "GGI", "GGI", XJStringTable::CMD_GGI()},
    {406, XJCmdCode::CMD_GST(), "GST", "GST", XJStringTable::CMD_GST()},
    {407, XJCmdCode::CMD_GUO(), "GUO", "GUO", XJStringTable::CMD_GUO()},
    {408, XJCmdCode::CMD_GGM(), "GGM", "GGM", XJStringTable::CMD_GGM()},
    {409, XJCmdCode::CMD_GSM(), "GSM", "GSM", XJStringTable::CMD_GSM()},
    {410, XJCmdCode::CMD_GUT(), "GUT", "GUT", XJStringTable::CMD_GUT()},
    {411, XJCmdCode::CMD_GSMF(), "GSMF", "GSMF", XJStringTable::CMD_GSMF()},
    {412, XJCmdCode::CMD_GGMF(), "GGMF", "GGMF", XJStringTable::CMD_GGMF()},
    {413, XJCmdCode::CMD_GSN(), "GSN", "GSN", XJStringTable::CMD_GSN()},
    {414, XJCmdCode::CMD_GGN(), "GGN", "GGN", XJStringTable::CMD_GGN()},
    {415, XJCmdCode::CMD_GLN(), "GLN", "GLN", XJStringTable::CMD_GLN()},
    {416, XJCmdCode::CMD_GLU(), "GLU", "GLU", XJStringTable::CMD_GLU()},
    {417, XJCmdCode::CMD_GIU(), "GIU", "GIU", XJStringTable::CMD_GIU()},
    {418, XJCmdCode::CMD_GRU(), "GRU", "GRU", XJStringTable::CMD_GRU()},
    {419, XJCmdCode::CMD_GMSG(), "GMSG", "GMSG", XJStringTable::CMD_GMSG()},
    {420, XJCmdCode::CMD_GRM(), "GRM", "GRM", XJStringTable::CMD_GRM()},
    {448, XJCmdCode::CMD_GSR(), "GSR", "GSR", XJStringTable::CMD_GSR()},
    {449, XJCmdCode::CMD_GACK(), "GACK", "GACK", XJStringTable::CMD_GACK()},
    {456, XJCmdCode::CMD_GSMN(), "GSMN", "GSMN", XJStringTable::CMD_GSMN()},
    {500, XJCmdCode::CMD_GUL(), "GUL", "GUL", XJStringTable::CMD_GUL()},
    {501, XJCmdCode::CMD_AUR(), "AUR", "AUR", XJStringTable::CMD_AUR()},
    {502, XJCmdCode::CMD_RMU(), "RMU", "RMU", XJStringTable::CMD_RMU()},
    {503, XJCmdCode::CMD_CGR(), "CGR", "CGR", XJStringTable::CMD_CGR()},
    {504, XJCmdCode::CMD_RNG(), "RNG", "RNG", XJStringTable::CMD_RNG()},
    {505, XJCmdCode::CMD_DLG(), "DLG", "DLG", XJStringTable::CMD_DLG()},
    {506, XJCmdCode::CMD_MVU(), "MVU", "MVU", XJStringTable::CMD_MVU()},
    {507, XJCmdCode::CMD_FIU(), "FIU", nullptr, ""},
    {508, XJCmdCode::CMD_FAIU(), "FAIU", nullptr, ""},
    {509, XJCmdCode::CMD_FATB(), "FATB", nullptr, ""},
    {510, XJCmdCode::CMD_FRMU(), "FRMU", nullptr, ""},
    {600, XJCmdCode::CMD_OLF(), "OLF", "OLF", XJStringTable::CMD_OLF()},
    {601, XJCmdCode::CMD_MSG(), "MSG", "MSG", XJStringTable::CMD_MSG()},
    {602, XJCmdCode::CMD_RCM(), "RCM", "RCM", XJStringTable::CMD_RCM()},
    {603, XJCmdCode::CMD_SMR(), "SMR", "SMR", XJStringTable::CMD_SMR()},
    {604, XJCmdCode::CMD_ACK(), "ACK", "ACK", XJStringTable::CMD_ACK()},
    {605, XJCmdCode::CMD_SMM(), "SMM", "SMM", XJStringTable::CMD_SMM()},
    {606, XJCmdCode::CMD_MRV(), "MRV", "MRV", XJStringTable::CMD_MRV()},
    {607, XJCmdCode::CMD_AV_SREQ(), "AV_SREQ", "AV_SREQ", XJStringTable::CMD_AV_SREQ()},
    {608, XJCmdCode::CMD_AV_SRET(), "AV_SRET", "AV_SRET", XJStringTable::CMD_AV_SRET()},
    {609, XJCmdCode::CMD_AV_MEETING(), "AV_MEETING", "AV_MEETING", XJStringTable::CMD_AV_MEETING()},
    {610, XJCmdCode::CMD_CMSG(), "CMSG", nullptr, ""},
    {611, XJCmdCode::CMD_GCMSG(), "GCMSG", nullptr, ""},
    {612, XJCmdCode::CMD_RCMSG(), "RCMSG", nullptr, ""},
    {624, XJCmdCode::CMD_FUPLOAD(), "FUPLOAD", "FUPLOAD", XJStringTable::CMD_FUPLOAD()},
    {625, XJCmdCode::CMD_FDATA(), "FDATA", "FDATA", XJStringTable::CMD_FDATA()},
    {626, XJCmdCode::CMD_FGET(), "FGET", "FGET", XJStringTable::CMD_FGET()},
    {627, XJCmdCode::CMD_FSTART(), "FSTART", "FSTART", XJStringTable::CMD_FSTART()},
    {628, XJCmdCode::CMD_FOK(), "FOK", "FOK", XJStringTable::CMD_FOK()},
    {629, XJCmdCode::CMD_FCANCEL(), "FCANCEL", "FCANCEL", XJStringTable::CMD_FCANCEL()},
    {630, XJCmdCode::CMD_FINFO(), "FINFO", "FINFO", XJStringTable::CMD_FINFO()},
    {640, XJCmdCode::CMD_UDM(), "UDM", "UDM", XJStringTable::CMD_UDM()},
    {768, XJCmdCode::CMD_SSB(), "SSB", "SSB", XJStringTable::CMD_SSB()},
    {769, XJCmdCode::CMD_CST(), "CST", "CST", XJStringTable::CMD_CST()},
    {770, XJCmdCode::CMD_ULS(), "ULS", "ULS", XJStringTable::CMD_ULS()},
    {800, XJCmdCode::CMD_NTE_MSG(), "NTE_MSG", "NTE_MSG", XJStringTable::CMD_NTE_MSG()},
    {801, XJCmdCode::CMD_NTE_OPM(), "NTE_OPM", "NTE_OPM", XJStringTable::CMD_NTE_OPM()},
    {802, XJCmdCode::CMD_NTE_NUSS(), "NTE_NUSS", "NTE_NUSS", XJStringTable::CMD_NTE_NUSS()},
    {803, XJCmdCode::CMD_NTE_GROUP(), "NTE_GROUP", "NTE_GROUP", XJStringTable::CMD_NTE_GROUP()},
    {804, XJCmdCode::CMD_NTE_GMSG(), "NTE_GMSG", "NTE_GMSG", XJStringTable::CMD_NTE_GMSG()},
    {806, XJCmdCode::CMD_NTE_USERINFO(), "NTE_USERINFO", nullptr, ""},
    {807, XJCmdCode::CMD_NTE_PLATFORM_USERINFO(), "NTE_PLATFORM_USERINFO", nullptr, ""},
    {808, XJCmdCode::CMD_NTE_PLATFORM_USERPWD(), "NTE_PLATFORM_USERPWD", nullptr, ""},
    {810, XJCmdCode::CMD_NTE_OUT(), "NTE_OUT", "NTE_OUT", XJStringTable::CMD_NTE_OUT()},
    {811, XJCmdCode::CMD_NTE_PLATFORM_OPM(), "NTE_PLATFORM_OPM", "NTE_PLATFORM_OPM", XJStringTable::CMD_NTE_PLATFORM_OPM()},
    {812, XJCmdCode::CMD_NTE_PLATFORM_GOPM(), "NTE_PLATFORM_GOPM", "NTE_PLATFORM_GOPM", XJStringTable::CMD_NTE_PLATFORM_GOPM()},
    {815, XJCmdCode::CMD_NTE_GAO(), "NTE_GAO", "NTE_GAO", XJStringTable::CMD_NTE_GAO()},
    {816, XJCmdCode::CMD_NTE_GOUI(), "NTE_GOUI", "NTE_GOUI", XJStringTable::CMD_NTE_GOUI()},
    {817, XJCmdCode::CMD_NTE_GNUSS(), "NTE_GNUSS", "NTE_GNUSS", XJStringTable::CMD_NTE_GNUSS()},
    {818, XJCmdCode::CMD_NTE_EXTS(), "NTE_EXTS", "NTE_EXTS", XJStringTable::CMD_NTE_EXTS()},
    {819, XJCmdCode::CMD_NTE_FRIEND(), "NTE_FRIEND", nullptr, ""},
    {820, XJCmdCode::CMD_NTE_UDM(), "NTE_UDM", "NTE_UDM", XJStringTable::CMD_NTE_UDM()},
    {821, XJCmdCode::CMD_NTE_AV_BEGIN(), "NTE_AV_BEGIN", "NTE_AV_SRET", XJStringTable::CMD_NTE_AV_BEGIN()},
    {822, XJCmdCode::CMD_NTE_AV_SREQ(), "NTE_AV_SREQ", "NTE_AV_SREQ", XJStringTable::CMD_NTE_AV_SREQ()},
    {823, XJCmdCode::CMD_NTE_AV_SRET(), "NTE_AV_SRET", "NTE_AV_SRET", XJStringTable::CMD_NTE_AV_SRET()},
    {824, XJCmdCode::CMD_NTE_AV_PLATFORM_RET(), "NTE_AV_PLATFORM_RET", "NTE_AV_PLATFORM_RET", XJStringTable::CMD_NTE_AV_PLATFORM_RET()},
    {825, XJCmdCode::CMD_NTE_AV_MEETING(), "NTE_AV_MEETING", "NTE_AV_MEETING", XJStringTable::CMD_NTE_AV_MEETING()},
    {826, XJCmdCode::CMD_NTE_PLATFORM_GSMF(), "NTE_PLATFORM_GSMF", nullptr, ""},
    {827, XJCmdCode::CMD_NTE_PLATFORM_SCMSG(), "NTE_PLATFORM_SCMSG", nullptr, ""},
    {828, XJCmdCode::CMD_NTE_PLATFORM_RCMSG(), "NTE_PLATFORM_RCMSG", nullptr, ""},
    {830, XJCmdCode::CMD_NTE_AV(), "NTE_AV", nullptr, ""},
    {900, XJCmdCode::CMD_PMSG(), "PMSG", "PMSG", XJStringTable::CMD_PMSG()},
    {901, XJCmdCode::CMD_PNMSG(), "PNMSG", "PNMSG", XJStringTable::CMD_PNMSG()},
    {902, XJCmdCode::CMD_MUUL(), "MUUL", "MUUL", XJStringTable::CMD_MUUL()},
    {903, XJCmdCode::CMD_MGUL(), "MGUL", "MGUL", XJStringTable::CMD_MGUL()},
    {904, XJCmdCode::CMD_MUBI(), "MUBI", "MUBI", XJStringTable::CMD_MUBI()},
    {905, XJCmdCode::CMD_MFBS(), "MFBS", "MFBS", XJStringTable::CMD_MFBS()},
};

// Pairs a literal text with what its accessor returns. No label is needed, since the expected text
// appears in the failure message and points at the row.
struct SubTypeRow {
    const char* expected;
    std::string value;
};

// Ten group texts come first, then the friend texts. In every row the text is the part of the
// accessor's name after NTE_GROUP_ or NTE_FRIEND_, so NTE_GROUP_EGC() has to give EGC.
const SubTypeRow NOTICE_SUB_TYPES[] = {
    {"EGC", XJCmdCode::NTE_GROUP_EGC()},
    {"EUA", XJCmdCode::NTE_GROUP_EUA()},
    {"NUA", XJCmdCode::NTE_GROUP_NUA()},
    {"ERA", XJCmdCode::NTE_GROUP_ERA()},
    {"NRA", XJCmdCode::NTE_GROUP_NRA()},
    {"EGM", XJCmdCode::NTE_GROUP_EGM()},
    {"EGT", XJCmdCode::NTE_GROUP_EGT()},
    {"EGF", XJCmdCode::NTE_GROUP_EGF()},
    {"NRO", XJCmdCode::NTE_GROUP_NRO()},
    {"NNN", XJCmdCode::NTE_GROUP_NNN()},
    {"AUI", XJCmdCode::NTE_FRIEND_AUI()},
    {"REM", XJCmdCode::NTE_FRIEND_REM()},
    {"NEG", XJCmdCode::NTE_FRIEND_NEG()},
    {"REG", XJCmdCode::NTE_FRIEND_REG()},
    {"RIG", XJCmdCode::NTE_FRIEND_RIG()},
    {"MOV", XJCmdCode::NTE_FRIEND_MOV()},
    {"NIVU", XJCmdCode::NTE_FRIEND_NIVU()},
    {"PIVU", XJCmdCode::NTE_FRIEND_PIVU()},
    {"NIVR", XJCmdCode::NTE_FRIEND_NIVR()},
    {"PIVR", XJCmdCode::NTE_FRIEND_PIVR()},
    {"NPBU", XJCmdCode::NTE_FRIEND_NPBU()},
    {"PPBU", XJCmdCode::NTE_FRIEND_PPBU()},
    {"NREM", XJCmdCode::NTE_FRIEND_NREM()},
};

// Goes through the table once and checks number, uniqueness and name together. A named row must
// give its name in two places, the string table and getCmdName; a row without a name must fall
// back to UNKNOWN.
TEST(XJProtocolConstants, EveryCommandHasItsCodeAndName) {
    std::set<int> seen;
    for (const CommandRow& row : COMMANDS) {
        // Adds the mnemonic to failures in this iteration, since the numbers alone do not say
        // which command is meant.
        SCOPED_TRACE(row.mnemonic);
        EXPECT_EQ(row.accessorValue, row.code);
        // insert reports false in second when the value is already in the set, so a second 821
        // would fail here even if its own row's literal agreed with it.
        EXPECT_TRUE(seen.insert(row.accessorValue).second) << "code used twice";
        if (row.expectedName) {
            EXPECT_EQ(row.tableName, row.expectedName);
            // Looks the name up by number, a different path from the accessor compared above: 8
            // has to lead to LGN, and 821 to NTE_AV_SRET.
            EXPECT_EQ(XJUtil::getCmdName(row.accessorValue), row.expectedName);
        } else {
            // A command of the protocol can lack a name: 32 and 830 give the same text as a number
            // that no command uses. UNKNOWN therefore does not prove a code invalid.
            EXPECT_EQ(XJUtil::getCmdName(row.accessorValue), "UNKNOWN");
        }
    }
}

// Compares the string table with the mnemonics instead of the expectedName column, so a row whose
// expected name and table text were wrong in the same way would still be noticed.
TEST(XJProtocolConstants, NamesFollowMnemonicsExceptTheAliasOf821) {
    for (const CommandRow& row : COMMANDS) {
        // Rows without a name are passed over because their empty tableName could not match, and
        // 821 because its mnemonic is NTE_AV_BEGIN while its text is NTE_AV_SRET.
        if (row.expectedName && row.code != 821) {
            EXPECT_EQ(row.tableName, row.mnemonic);
        }
    }
    // Pins the alias down: 821 and 823 are distinct codes with one name, so that name cannot be
    // turned back into a single code.
    EXPECT_EQ(XJUtil::getCmdName(821), "NTE_AV_SRET");
    EXPECT_EQ(XJStringTable::CMD_NTE_AV_BEGIN(), XJStringTable::CMD_NTE_AV_SRET());
}

TEST(XJProtocolConstants, CodesOutsideTheTableAreUnknown) {
    // Probes both ends of int16_t, values below the lowest code 2, and two gaps in the used range:
    // 805 lies between 804 and 806, and 829 between 828 and 830. A lookup that treated a range as
    // filled would fail on the gaps.
    for (int16_t code : {int16_t{0}, int16_t{-1}, int16_t{805}, int16_t{829}, int16_t{32767}, int16_t{-32768}}) {
        EXPECT_EQ(XJUtil::getCmdName(code), "UNKNOWN") << code;
    }
}

TEST(XJProtocolConstants, NoticeSubTypes) {
    for (const SubTypeRow& row : NOTICE_SUB_TYPES) {
        EXPECT_EQ(row.value, row.expected);
    }
}

TEST(XJProtocolConstants, StringTableTexts) {
    // The line separator exists as a single character and as text; both have to stay the same
    // newline, or code using one form would not recognise lines ended with the other.
    EXPECT_EQ(XJStringTable::CMD_SPLIT_LINE(), '\n');
    EXPECT_EQ(XJStringTable::CMD_SPLIT_LINE_EX(), "\n");
    EXPECT_EQ(XJStringTable::CMD_SPLIT_PARAM(), " ");
    EXPECT_EQ(XJStringTable::CMD_SPLIT_PROP(), ":");
    EXPECT_EQ(XJStringTable::CMD_PROP_CONTENT_LENGTH(), "content-length");
    // The same text that getCmdName gives for codes without a name.
    EXPECT_EQ(XJStringTable::CMD_UNKNOWN(), "UNKNOWN");
    EXPECT_EQ(XJStringTable::THREAD_NAME_SOCKET_write(), "write");
    EXPECT_EQ(XJStringTable::TAG(), "XJStringTable");
}

TEST(XJProtocolConstants, ConstTable) {
    struct {
        // Wide enough for the accessors' integer types; brace initialisation would reject a type
        // whose values might not fit.
        int64_t value;
        // Literals except for CMD_CODE_USR and CMD_CODE_LSV, which have to equal CMD_LGN() and
        // CMD_LBOUT(). The command table fixes those at 8 and 12.
        int64_t expected;
    } const rows[] = {
        {XJConst::PLATFORM_UNKNOWN(), 0}, {XJConst::PLATFORM_WINDOWS(), 1}, {XJConst::PLATFORM_MAC(), 2},
        {XJConst::PLATFORM_QT(), 3}, {XJConst::PLATFORM_IOS(), 4}, {XJConst::PLATFORM_ANDROID(), 5},
        {XJConst::PLATFORM_WEB(), 6}, {XJConst::CMD_CODE_USR(), XJCmdCode::CMD_LGN()},
        {XJConst::CMD_CODE_LSV(), XJCmdCode::CMD_LBOUT()}, {XJConst::LENGTH_INT(), 4},
        {XJConst::LENGTH_SHORT(), 2}, {XJConst::LENGTH_BYTE(), 1}, {XJConst::SOCKET_UNCONNECTED(), 0},
        {XJConst::SOCKET_CONNECTED(), 1}, {XJConst::SOCKET_CONNECTING(), 2}, {XJConst::CMD_HEAD_LENGTH(), 16},
        {XJConst::CMD_HEAD_PROVER(), 1}, {XJConst::EVENT_LOST_CONNECTION(), 0}, {XJConst::EVENT_CMD_SEND_OK(), 1},
        {XJConst::EVENT_CMD_SEND_FAILED(), 3}, {XJConst::EVENT_CMD_RESPONSE(), 4},
    };
    // The platform numbers run from 0 to 6 without a gap, but the event numbers tested are 0, 1, 3
    // and 4, so they cannot be used as a dense index. The lengths 4, 2 and 1 match the bytes that
    // XJDataBuffer writes for an int32, an int16 and a byte.
    for (const auto& row : rows) {
        EXPECT_EQ(row.value, row.expected);
    }
    // The levels are compared with unsigned literals to avoid mixing signed and unsigned. They run
    // from 0 to 3, in line with XJLog refusing 4 as undefined.
    EXPECT_EQ(XJConst::LOG_INFO(), 0u);
    EXPECT_EQ(XJConst::LOG_DEBUG(), 1u);
    EXPECT_EQ(XJConst::LOG_WARNNING(), 2u);
    EXPECT_EQ(XJConst::LOG_ERROR(), 3u);
    EXPECT_EQ(XJConst::TAG(), "XJConst");
}

}  // namespace
