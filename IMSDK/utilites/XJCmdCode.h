/*
 * Gives protocol commands their numbers, and two kinds of notice their sub-type texts, through
 * static methods without state. The numbers are compile-time constants of the 16-bit type that
 * XJDataBuffer reads and writes, so they can serve as case labels, and 803 written by writeInt16
 * becomes the bytes 03 23. They stand in ascending order without repeats; a repeated number would
 * stop a switch that names both from compiling. The sub-type texts are new strings on each call
 * and have to be compared by content. XJStringTable uses many of the same method names for texts,
 * so the class name decides which of the two a caller gets.
 */
#pragma once

#include <cstdint>
#include <string>

// Codes of the messaging protocol: the cmdCode field of a command head, and the sub-type names
// that the group-notice (803) and friend-notice (819) envelopes carry.
class XJCmdCode {
public:
    static std::string TAG() { return "XJCmdCode"; }

    // The lowest code is 2. XJDataBuffer::readInt16AtOffset answers 0 when the bytes run short,
    // and that 0 matches no command here.
    static constexpr int16_t CMD_DTB() { return 2; }
    // XJConst::CMD_CODE_USR holds this 8 as a literal of its own, so the two have to be changed
    // together.
    static constexpr int16_t CMD_LGN() { return 8; }
    static constexpr int16_t CMD_RLG() { return 9; }
    static constexpr int16_t CMD_NCT() { return 10; }
    static constexpr int16_t CMD_OUT() { return 11; }
    // Codes 11, 12 and 13 have look-alike names but are three separate commands.
    // XJConst::CMD_CODE_LSV holds this 12 as a literal of its own and has to change with it.
    static constexpr int16_t CMD_LBOUT() { return 12; }
    static constexpr int16_t CMD_LOUT() { return 13; }
    static constexpr int16_t CMD_HLG() { return 16; }
    static constexpr int16_t CMD_HOUT() { return 17; }
    // XJStringTable has no text for this code or for CMD_MLGN, so turning them into a name needs a
    // fallback.
    static constexpr int16_t CMD_LGSC() { return 32; }
    static constexpr int16_t CMD_MLGN() { return 35; }
    static constexpr int16_t CMD_SUC() { return 100; }
    static constexpr int16_t CMD_SVUC() { return 101; }
    static constexpr int16_t CMD_AUC() { return 102; }
    static constexpr int16_t CMD_OAD() { return 112; }
    static constexpr int16_t CMD_CCL() { return 113; }
    static constexpr int16_t CMD_SCL() { return 114; }
    static constexpr int16_t CMD_CVU() { return 115; }
    static constexpr int16_t CMD_CSU() { return 116; }
    static constexpr int16_t CMD_GSC() { return 117; }
    static constexpr int16_t CMD_GSSC() { return 118; }
    static constexpr int16_t CMD_GSI() { return 119; }
    static constexpr int16_t CMD_SSI() { return 120; }
    static constexpr int16_t CMD_SOU() { return 121; }
    static constexpr int16_t CMD_SOUN() { return 122; }
    // Not the same as CMD_NTE_AV, which is 830.
    static constexpr int16_t CMD_AV() { return 129; }
    static constexpr int16_t CMD_GAO() { return 200; }
    static constexpr int16_t CMD_GOM() { return 201; }
    static constexpr int16_t CMD_GOI() { return 202; }
    static constexpr int16_t CMD_GOUI() { return 203; }
    static constexpr int16_t CMD_GMU() { return 204; }
    static constexpr int16_t CMD_GUI() { return 205; }
    static constexpr int16_t CMD_SUI() { return 206; }
    static constexpr int16_t CMD_GUP() { return 207; }
    static constexpr int16_t CMD_SUP() { return 208; }
    static constexpr int16_t CMD_PWD() { return 209; }
    static constexpr int16_t CMD_PST() { return 224; }
    static constexpr int16_t CMD_GUC() { return 225; }
    static constexpr int16_t CMD_CON() { return 226; }
    static constexpr int16_t CMD_DUC() { return 227; }
    // From here on a code no longer fits in one byte. Narrowed to 8 bits, 256 would become 0, and
    // CMD_GAL below, 264, would become 8, which is CMD_LGN.
    static constexpr int16_t CMD_SEL() { return 256; }
    static constexpr int16_t CMD_GMR() { return 257; }
    static constexpr int16_t CMD_GAL() { return 264; }
    static constexpr int16_t CMD_SLGN() { return 266; }
    static constexpr int16_t CMD_GLT() { return 400; }
    static constexpr int16_t CMD_GCT() { return 401; }
    static constexpr int16_t CMD_GET() { return 402; }
    static constexpr int16_t CMD_GMF() { return 403; }
    static constexpr int16_t CMD_GDT() { return 404; }
    static constexpr int16_t CMD_GGI() { return 405; }
    static constexpr int16_t CMD_GST() { return 406; }
    static constexpr int16_t CMD_GUO() { return 407; }
    // Several names in this range differ by one letter: GGM is 408, GSM 409, GSMF 411, GGMF 412
    // and GSN 413, while GSMN lies apart at 456. The compiler accepts one for another, since they
    // share a type.
    static constexpr int16_t CMD_GGM() { return 408; }
    static constexpr int16_t CMD_GSM() { return 409; }
    static constexpr int16_t CMD_GUT() { return 410; }
    static constexpr int16_t CMD_GSMF() { return 411; }
    static constexpr int16_t CMD_GGMF() { return 412; }
    static constexpr int16_t CMD_GSN() { return 413; }
    static constexpr int16_t CMD_GGN() { return 414; }
    static constexpr int16_t CMD_GLN() { return 415; }
    static constexpr int16_t CMD_GLU() { return 416; }
    static constexpr int16_t CMD_GIU() { return 417; }
    static constexpr int16_t CMD_GRU() { return 418; }
    static constexpr int16_t CMD_GMSG() { return 419; }
    static constexpr int16_t CMD_GRM() { return 420; }
    static constexpr int16_t CMD_GSR() { return 448; }
    static constexpr int16_t CMD_GACK() { return 449; }
    static constexpr int16_t CMD_GSMN() { return 456; }
    static constexpr int16_t CMD_GUL() { return 500; }
    static constexpr int16_t CMD_AUR() { return 501; }
    static constexpr int16_t CMD_RMU() { return 502; }
    static constexpr int16_t CMD_CGR() { return 503; }
    static constexpr int16_t CMD_RNG() { return 504; }
    static constexpr int16_t CMD_DLG() { return 505; }
    static constexpr int16_t CMD_MVU() { return 506; }
    // This code and the three after it, 507 to 510, have no text in XJStringTable, unlike 500 to
    // 506.
    static constexpr int16_t CMD_FIU() { return 507; }
    static constexpr int16_t CMD_FAIU() { return 508; }
    static constexpr int16_t CMD_FATB() { return 509; }
    static constexpr int16_t CMD_FRMU() { return 510; }
    static constexpr int16_t CMD_OLF() { return 600; }
    static constexpr int16_t CMD_MSG() { return 601; }
    static constexpr int16_t CMD_RCM() { return 602; }
    static constexpr int16_t CMD_SMR() { return 603; }
    static constexpr int16_t CMD_ACK() { return 604; }
    static constexpr int16_t CMD_SMM() { return 605; }
    static constexpr int16_t CMD_MRV() { return 606; }
    // The notices with the same endings cannot be computed from these codes by a fixed step. 607 +
    // 215 = 822 and 608 + 215 = 823 do reach CMD_NTE_AV_SREQ and CMD_NTE_AV_SRET, but 609 + 215 =
    // 824 is CMD_NTE_AV_PLATFORM_RET, and CMD_NTE_AV_MEETING is 825.
    static constexpr int16_t CMD_AV_SREQ() { return 607; }
    static constexpr int16_t CMD_AV_SRET() { return 608; }
    static constexpr int16_t CMD_AV_MEETING() { return 609; }
    // CMSG, GCMSG and RCMSG are separate from CMD_MSG (601) and CMD_GMSG (419), and have no text
    // in XJStringTable.
    static constexpr int16_t CMD_CMSG() { return 610; }
    static constexpr int16_t CMD_GCMSG() { return 611; }
    static constexpr int16_t CMD_RCMSG() { return 612; }
    static constexpr int16_t CMD_FUPLOAD() { return 624; }
    static constexpr int16_t CMD_FDATA() { return 625; }
    static constexpr int16_t CMD_FGET() { return 626; }
    static constexpr int16_t CMD_FSTART() { return 627; }
    static constexpr int16_t CMD_FOK() { return 628; }
    static constexpr int16_t CMD_FCANCEL() { return 629; }
    static constexpr int16_t CMD_FINFO() { return 630; }
    static constexpr int16_t CMD_UDM() { return 640; }
    static constexpr int16_t CMD_SSB() { return 768; }
    static constexpr int16_t CMD_CST() { return 769; }
    static constexpr int16_t CMD_ULS() { return 770; }
    // The NTE_ names fill 800 to 830 with gaps, so a range test would also accept numbers that
    // have no name here, such as 805 or 809. Some repeat the ending of a command above, as
    // CMD_NTE_MSG does that of CMD_MSG, but carry another number.
    static constexpr int16_t CMD_NTE_MSG() { return 800; }
    static constexpr int16_t CMD_NTE_OPM() { return 801; }
    static constexpr int16_t CMD_NTE_NUSS() { return 802; }
    // This number does not say which group notice arrived; the NTE_GROUP_ texts below tell them
    // apart.
    static constexpr int16_t CMD_NTE_GROUP() { return 803; }
    static constexpr int16_t CMD_NTE_GMSG() { return 804; }
    static constexpr int16_t CMD_NTE_USERINFO() { return 806; }
    static constexpr int16_t CMD_NTE_PLATFORM_USERINFO() { return 807; }
    static constexpr int16_t CMD_NTE_PLATFORM_USERPWD() { return 808; }
    static constexpr int16_t CMD_NTE_OUT() { return 810; }
    static constexpr int16_t CMD_NTE_PLATFORM_OPM() { return 811; }
    static constexpr int16_t CMD_NTE_PLATFORM_GOPM() { return 812; }
    static constexpr int16_t CMD_NTE_GAO() { return 815; }
    static constexpr int16_t CMD_NTE_GOUI() { return 816; }
    static constexpr int16_t CMD_NTE_GNUSS() { return 817; }
    static constexpr int16_t CMD_NTE_EXTS() { return 818; }
    // As with 803, a second choice is needed after this one, by the NTE_FRIEND_ texts. The two
    // sets share no text, so a value looked up in the wrong set finds no match.
    static constexpr int16_t CMD_NTE_FRIEND() { return 819; }
    static constexpr int16_t CMD_NTE_UDM() { return 820; }
    static constexpr int16_t CMD_NTE_AV_BEGIN() { return 821; }
    static constexpr int16_t CMD_NTE_AV_SREQ() { return 822; }
    static constexpr int16_t CMD_NTE_AV_SRET() { return 823; }
    static constexpr int16_t CMD_NTE_AV_PLATFORM_RET() { return 824; }
    static constexpr int16_t CMD_NTE_AV_MEETING() { return 825; }
    static constexpr int16_t CMD_NTE_PLATFORM_GSMF() { return 826; }
    static constexpr int16_t CMD_NTE_PLATFORM_SCMSG() { return 827; }
    static constexpr int16_t CMD_NTE_PLATFORM_RCMSG() { return 828; }
    static constexpr int16_t CMD_NTE_AV() { return 830; }
    // The NTE_ prefix ends here; 900 to 905 are named like the commands below 800.
    static constexpr int16_t CMD_PMSG() { return 900; }
    static constexpr int16_t CMD_PNMSG() { return 901; }
    static constexpr int16_t CMD_MUUL() { return 902; }
    static constexpr int16_t CMD_MGUL() { return 903; }
    static constexpr int16_t CMD_MUBI() { return 904; }
    static constexpr int16_t CMD_MFBS() { return 905; }

    // Group-notice sub-types
    static std::string NTE_GROUP_EGC() { return "EGC"; }
    // These texts have three letters and many differ in just one, as EUA, NUA, ERA and NRA do, so
    // the whole text has to be compared, case included.
    static std::string NTE_GROUP_EUA() { return "EUA"; }
    static std::string NTE_GROUP_NUA() { return "NUA"; }
    static std::string NTE_GROUP_ERA() { return "ERA"; }
    static std::string NTE_GROUP_NRA() { return "NRA"; }
    static std::string NTE_GROUP_EGM() { return "EGM"; }
    static std::string NTE_GROUP_EGT() { return "EGT"; }
    static std::string NTE_GROUP_EGF() { return "EGF"; }
    static std::string NTE_GROUP_NRO() { return "NRO"; }
    static std::string NTE_GROUP_NNN() { return "NNN"; }

    // Friend-notice sub-types
    static std::string NTE_FRIEND_AUI() { return "AUI"; }
    // Also the tail of NREM below, so a search for "REM" inside a longer text would hit both;
    // compare for equality.
    static std::string NTE_FRIEND_REM() { return "REM"; }
    static std::string NTE_FRIEND_NEG() { return "NEG"; }
    static std::string NTE_FRIEND_REG() { return "REG"; }
    static std::string NTE_FRIEND_RIG() { return "RIG"; }
    static std::string NTE_FRIEND_MOV() { return "MOV"; }
    // NIVU, PIVU, NIVR and PIVR differ only in their first or last letter, so neither a prefix nor
    // a suffix is enough to tell them apart.
    static std::string NTE_FRIEND_NIVU() { return "NIVU"; }
    static std::string NTE_FRIEND_PIVU() { return "PIVU"; }
    static std::string NTE_FRIEND_NIVR() { return "NIVR"; }
    static std::string NTE_FRIEND_PIVR() { return "PIVR"; }
    static std::string NTE_FRIEND_NPBU() { return "NPBU"; }
    static std::string NTE_FRIEND_PPBU() { return "PPBU"; }
    static std::string NTE_FRIEND_NREM() { return "NREM"; }
};
