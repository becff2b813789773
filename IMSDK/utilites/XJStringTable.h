/*
 * Supplies the fixed texts of the protocol layer through static methods without state. Except for
 * the line separator, which also comes as a compile-time char, the results are new strings on each
 * call, so they are compared by content and a pointer from c_str() must not outlive the string it
 * came from. The command texts share their method names with the numbers in XJCmdCode, but nothing
 * here maps a number to its text; a caller has to pair the two. Some codes there have no text
 * here.
 */
#pragma once

#include <string>

// Texts of the messaging protocol: command names for log lines and command descriptions, the
// separators and prop name of the command body, charset and thread names.
class XJStringTable {
public:
    static std::string TAG() { return "XJStringTable"; }

    // Written without the hyphen of the registered name UTF-8, so a comparison has to use exactly
    // this spelling.
    static std::string CHARSET_UTF8() { return "UTF8"; }
    static std::string CHARSET_GB2312() { return "GB2312"; }
    static std::string CHARSET_GBK() { return "GBK"; }

    // A char, as XJDataBuffer::readStringWithTerminator_AtOffset takes it. That method keeps the
    // terminator, so reading "a\nb" from offset 0 gives "a\n" and moves the offset to 2.
    static constexpr char CMD_SPLIT_LINE() { return '\n'; }
    // The same separator as a string, for joining texts; the two have to stay equal, or written
    // lines would not end where a reader looks for the end.
    static std::string CMD_SPLIT_LINE_EX() { return "\n"; }
    static std::string CMD_SPLIT_PARAM() { return " "; }
    // No space belongs to the separator: cutting "content-length: 5" at the colon leaves " 5" with
    // its leading space.
    static std::string CMD_SPLIT_PROP() { return ":"; }
    // Contains none of the separators above, so splitting a line on them leaves the name whole. It
    // is all lower case, and a plain string comparison will not match "Content-Length".
    static std::string CMD_PROP_CONTENT_LENGTH() { return "content-length"; }

    // The four thread names differ from one another, so threads that carry them can be told apart
    // in a debugger.
    static std::string THREAD_NAME_SOCKET_READ() { return "read"; }
    static std::string THREAD_NAME_SOCKET_write() { return "write"; }
    static std::string THREAD_NAME_EVENT_DISPATCH() { return "dispatch"; }
    static std::string THREAD_NAME_CHECK_CMD() { return "checkCmd"; }

    // Equal to none of the command texts below and without a number in XJCmdCode, so it cannot be
    // taken for a real command in a log line.
    static std::string CMD_UNKNOWN() { return "UNKNOWN"; }

    // The texts drop the CMD_ prefix of the method name, as "DTB" does here.
    static std::string CMD_DTB() { return "DTB"; }
    static std::string CMD_LGN() { return "LGN"; }
    static std::string CMD_RLG() { return "RLG"; }
    static std::string CMD_NCT() { return "NCT"; }
    static std::string CMD_OUT() { return "OUT"; }
    static std::string CMD_LBOUT() { return "LBOUT"; }
    static std::string CMD_LOUT() { return "LOUT"; }
    static std::string CMD_HLG() { return "HLG"; }
    static std::string CMD_HOUT() { return "HOUT"; }
    // The codes 32 and 35, which come before CMD_SUC in XJCmdCode, have no text here.
    static std::string CMD_SUC() { return "SUC"; }
    static std::string CMD_SVUC() { return "SVUC"; }
    static std::string CMD_AUC() { return "AUC"; }
    static std::string CMD_OAD() { return "OAD"; }
    static std::string CMD_CCL() { return "CCL"; }
    static std::string CMD_SCL() { return "SCL"; }
    static std::string CMD_CVU() { return "CVU"; }
    static std::string CMD_CSU() { return "CSU"; }
    static std::string CMD_GSC() { return "GSC"; }
    static std::string CMD_GSSC() { return "GSSC"; }
    static std::string CMD_GSI() { return "GSI"; }
    static std::string CMD_SSI() { return "SSI"; }
    static std::string CMD_SOU() { return "SOU"; }
    static std::string CMD_SOUN() { return "SOUN"; }
    static std::string CMD_GAO() { return "GAO"; }
    static std::string CMD_GOM() { return "GOM"; }
    static std::string CMD_GOI() { return "GOI"; }
    static std::string CMD_GOUI() { return "GOUI"; }
    static std::string CMD_GMU() { return "GMU"; }
    static std::string CMD_GUI() { return "GUI"; }
    static std::string CMD_SUI() { return "SUI"; }
    static std::string CMD_GUP() { return "GUP"; }
    static std::string CMD_SUP() { return "SUP"; }
    static std::string CMD_PWD() { return "PWD"; }
    static std::string CMD_PST() { return "PST"; }
    static std::string CMD_GUC() { return "GUC"; }
    static std::string CMD_CON() { return "CON"; }
    static std::string CMD_DUC() { return "DUC"; }
    static std::string CMD_SEL() { return "SEL"; }
    static std::string CMD_GMR() { return "GMR"; }
    // The numbers jump from 257 to 400 at this point; 264 and 266 lie between them in XJCmdCode
    // without a text here.
    static std::string CMD_GLT() { return "GLT"; }
    static std::string CMD_GCT() { return "GCT"; }
    static std::string CMD_GET() { return "GET"; }
    static std::string CMD_GMF() { return "GMF"; }
    static std::string CMD_GDT() { return "GDT"; }
    static std::string CMD_GGI() { return "GGI"; }
    static std::string CMD_GST() { return "GST"; }
    static std::string CMD_GUO() { return "GUO"; }
    static std::string CMD_GGM() { return "GGM"; }
    static std::string CMD_GSM() { return "GSM"; }
    static std::string CMD_GUT() { return "GUT"; }
    static std::string CMD_GSMF() { return "GSMF"; }
    static std::string CMD_GGMF() { return "GGMF"; }
    static std::string CMD_GSN() { return "GSN"; }
    static std::string CMD_GGN() { return "GGN"; }
    static std::string CMD_GLN() { return "GLN"; }
    static std::string CMD_GLU() { return "GLU"; }
    static std::string CMD_GIU() { return "GIU"; }
    static std::string CMD_GRU() { return "GRU"; }
    static std::string CMD_GMSG() { return "GMSG"; }
    static std::string CMD_GRM() { return "GRM"; }
    static std::string CMD_GSR() { return "GSR"; }
    static std::string CMD_GACK() { return "GACK"; }
    static std::string CMD_GSMN() { return "GSMN"; }
    static std::string CMD_GUL() { return "GUL"; }
    static std::string CMD_AUR() { return "AUR"; }
    static std::string CMD_RMU() { return "RMU"; }
    static std::string CMD_CGR() { return "CGR"; }
    static std::string CMD_RNG() { return "RNG"; }
    static std::string CMD_DLG() { return "DLG"; }
    static std::string CMD_MVU() { return "MVU"; }
    // Follows 506 with 600: the codes 507 to 510 have no text here.
    static std::string CMD_OLF() { return "OLF"; }
    static std::string CMD_MSG() { return "MSG"; }
    static std::string CMD_RCM() { return "RCM"; }
    static std::string CMD_SMR() { return "SMR"; }
    static std::string CMD_ACK() { return "ACK"; }
    static std::string CMD_SMM() { return "SMM"; }
    static std::string CMD_MRV() { return "MRV"; }
    // The underscore is part of the text, so a reader that splits names on it would cut this one
    // in two.
    static std::string CMD_AV_SREQ() { return "AV_SREQ"; }
    static std::string CMD_AV_SRET() { return "AV_SRET"; }
    static std::string CMD_AV_MEETING() { return "AV_MEETING"; }
    // The seven texts from here to CMD_FINFO stand in the order of the codes 624 to 630. The codes
    // 610 to 612 just before them have no text here.
    static std::string CMD_FUPLOAD() { return "FUPLOAD"; }
    static std::string CMD_FDATA() { return "FDATA"; }
    static std::string CMD_FGET() { return "FGET"; }
    static std::string CMD_FSTART() { return "FSTART"; }
    static std::string CMD_FOK() { return "FOK"; }
    static std::string CMD_FCANCEL() { return "FCANCEL"; }
    static std::string CMD_FINFO() { return "FINFO"; }
    static std::string CMD_UDM() { return "UDM"; }
    static std::string CMD_SSB() { return "SSB"; }
    static std::string CMD_CST() { return "CST"; }
    static std::string CMD_ULS() { return "ULS"; }
    // Notices keep their NTE_ prefix in the text, which is what separates "NTE_MSG" from the "MSG"
    // of CMD_MSG in a log line.
    static std::string CMD_NTE_MSG() { return "NTE_MSG"; }
    static std::string CMD_NTE_OPM() { return "NTE_OPM"; }
    static std::string CMD_NTE_NUSS() { return "NTE_NUSS"; }
    static std::string CMD_NTE_GROUP() { return "NTE_GROUP"; }
    static std::string CMD_NTE_GMSG() { return "NTE_GMSG"; }
    // The codes 806 to 808, between CMD_NTE_GMSG and this one, have no text here.
    static std::string CMD_NTE_OUT() { return "NTE_OUT"; }
    static std::string CMD_NTE_PLATFORM_OPM() { return "NTE_PLATFORM_OPM"; }
    static std::string CMD_NTE_PLATFORM_GOPM() { return "NTE_PLATFORM_GOPM"; }
    static std::string CMD_NTE_GAO() { return "NTE_GAO"; }
    static std::string CMD_NTE_GOUI() { return "NTE_GOUI"; }
    static std::string CMD_NTE_GNUSS() { return "NTE_GNUSS"; }
    static std::string CMD_NTE_EXTS() { return "NTE_EXTS"; }
    // CMD_NTE_FRIEND, 819, comes just before this one in XJCmdCode and has no text here, although
    // CMD_NTE_GROUP, 803, has one.
    static std::string CMD_NTE_UDM() { return "NTE_UDM"; }
    static std::string CMD_NTE_AV_BEGIN() { return "NTE_AV_SRET"; }
    static std::string CMD_NTE_AV_SREQ() { return "NTE_AV_SREQ"; }
    static std::string CMD_NTE_AV_SRET() { return "NTE_AV_SRET"; }
    static std::string CMD_NTE_AV_PLATFORM_RET() { return "NTE_AV_PLATFORM_RET"; }
    static std::string CMD_NTE_AV_MEETING() { return "NTE_AV_MEETING"; }
    // The codes 826 to 828 and 830 have no text here, so the texts go on with 900.
    static std::string CMD_PMSG() { return "PMSG"; }
    static std::string CMD_PNMSG() { return "PNMSG"; }
    static std::string CMD_MUUL() { return "MUUL"; }
    static std::string CMD_MGUL() { return "MGUL"; }
    static std::string CMD_MUBI() { return "MUBI"; }
    static std::string CMD_MFBS() { return "MFBS"; }
};
