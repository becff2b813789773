/*
 * Names commands for logs, escapes XML text, digests files and chooses file names that do not
 * collide with what is on disk. The one thing kept between calls is the command name map, built on
 * first use and only read after that. For a download, autoRename_andMd5 compares the digest of
 * whatever holds the wanted path with the expected one, and hands over to firstFreeName when they
 * differ. Both only look at the disk and return a path; creating the file is left to the caller.
 */
#include "IMSDK/utilites/XJUtil.h"

#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJStringTable.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/foundation/Uuid.h"

#include <unordered_map>

namespace {

// Stands in the place of a digest, so a caller of getFileMD5AtPath has to compare with this text
// to notice a failure; testing for an empty result finds nothing. Its blanks keep it from ever
// equaling a hexadecimal digest.
const std::string MD5_UNREADABLE = "ERROR GETTING FILE MD5";

using Replacement = std::pair<std::string_view, std::string_view>;

// Each replacement runs over the whole text before the next one.
std::string replaceInTurn(std::string text, std::initializer_list<Replacement> replacements) {
    // List order matters, because each pass reads the output of the one before. With {"<", "&lt;"}
    // the text "a<b" is split into "a" and "b" and joined again as "a&lt;b"; a later pair that
    // matched part of "&lt;" would change it once more.
    for (const auto& [from, to] : replacements) {
        text = oskit::TextPieces::join(oskit::TextPieces::split(text, from), to);
    }
    return text;
}

// Pairs each command code with its text. A new command needs its line here, or getCmdName reports
// it as unknown. Codes must differ: a map keeps one entry per key, so a repeated code would
// silently lose one of its names.
const std::unordered_map<int16_t, std::string>& commandNames() {
    // A local static is built by the first caller while others wait, which lets several threads
    // ask for names without a lock. It also avoids depending on the order in which globals of
    // different sources are set up.
    static const std::unordered_map<int16_t, std::string> names = {
        {XJCmdCode::CMD_DTB(), XJStringTable::CMD_DTB()},
        {XJCmdCode::CMD_LGN(), XJStringTable::CMD_LGN()},
        {XJCmdCode::CMD_RLG(), XJStringTable::CMD_RLG()},
        {XJCmdCode::CMD_NCT(), XJStringTable::CMD_NCT()},
        {XJCmdCode::CMD_OUT(), XJStringTable::CMD_OUT()},
        {XJCmdCode::CMD_LBOUT(), XJStringTable::CMD_LBOUT()},
        {XJCmdCode::CMD_LOUT(), XJStringTable::CMD_LOUT()},
        {XJCmdCode::CMD_HLG(), XJStringTable::CMD_HLG()},
        {XJCmdCode::CMD_HOUT(), XJStringTable::CMD_HOUT()},
        {XJCmdCode::CMD_SUC(), XJStringTable::CMD_SUC()},
        {XJCmdCode::CMD_SVUC(), XJStringTable::CMD_SVUC()},
        {XJCmdCode::CMD_AUC(), XJStringTable::CMD_AUC()},
        {XJCmdCode::CMD_OAD(), XJStringTable::CMD_OAD()},
        {XJCmdCode::CMD_CCL(), XJStringTable::CMD_CCL()},
        {XJCmdCode::CMD_SCL(), XJStringTable::CMD_SCL()},
        {XJCmdCode::CMD_CVU(), XJStringTable::CMD_CVU()},
        {XJCmdCode::CMD_CSU(), XJStringTable::CMD_CSU()},
        {XJCmdCode::CMD_GSC(), XJStringTable::CMD_GSC()},
        {XJCmdCode::CMD_GSSC(), XJStringTable::CMD_GSSC()},
        {XJCmdCode::CMD_GSI(), XJStringTable::CMD_GSI()},
        {XJCmdCode::CMD_SSI(), XJStringTable::CMD_SSI()},
        {XJCmdCode::CMD_SOU(), XJStringTable::CMD_SOU()},
        {XJCmdCode::CMD_SOUN(), XJStringTable::CMD_SOUN()},
        {XJCmdCode::CMD_GAO(), XJStringTable::CMD_GAO()},
        {XJCmdCode::CMD_GOM(), XJStringTable::CMD_GOM()},
        {XJCmdCode::CMD_GOI(), XJStringTable::CMD_GOI()},
        {XJCmdCode::CMD_GOUI(), XJStringTable::CMD_GOUI()},
        {XJCmdCode::CMD_GMU(), XJStringTable::CMD_GMU()},
        {XJCmdCode::CMD_GUI(), XJStringTable::CMD_GUI()},
        {XJCmdCode::CMD_SUI(), XJStringTable::CMD_SUI()},
        {XJCmdCode::CMD_GUP(), XJStringTable::CMD_GUP()},
        {XJCmdCode::CMD_SUP(), XJStringTable::CMD_SUP()},
        {XJCmdCode::CMD_PWD(), XJStringTable::CMD_PWD()},
        {XJCmdCode::CMD_PST(), XJStringTable::CMD_PST()},
        {XJCmdCode::CMD_GUC(), XJStringTable::CMD_GUC()},
        {XJCmdCode::CMD_CON(), XJStringTable::CMD_CON()},
        {XJCmdCode::CMD_DUC(), XJStringTable::CMD_DUC()},
        {XJCmdCode::CMD_SEL(), XJStringTable::CMD_SEL()},
        {XJCmdCode::CMD_GMR(), XJStringTable::CMD_GMR()},
        {XJCmdCode::CMD_GLT(), XJStringTable::CMD_GLT()},
        {XJCmdCode::CMD_GCT(), XJStringTable::CMD_GCT()},
        {XJCmdCode::CMD_GET(), XJStringTable::CMD_GET()},
        {XJCmdCode::CMD_GMF(), XJStringTable::CMD_GMF()},
        {XJCmdCode::CMD_GDT(), XJStringTable::CMD_GDT()},
        {XJCmdCode::CMD_GGI(), XJStringTable::CMD_GGI()},
        {XJCmdCode::CMD_GST(), XJStringTable::CMD_GST()},
        {XJCmdCode::CMD_GUO(), XJStringTable::CMD_GUO()},
        {XJCmdCode::CMD_GGM(), XJStringTable::CMD_GGM()},
        {XJCmdCode::CMD_GSM(), XJStringTable::CMD_GSM()},
        {XJCmdCode::CMD_GUT(), XJStringTable::CMD_GUT()},
        {XJCmdCode::CMD_GSMF(), XJStringTable::CMD_GSMF()},
        {XJCmdCode::CMD_GGMF(), XJStringTable::CMD_GGMF()},
        {XJCmdCode::CMD_GSN(), XJStringTable::CMD_GSN()},
        {XJCmdCode::CMD_GGN(), XJStringTable::CMD_GGN()},
        {XJCmdCode::CMD_GLN(), XJStringTable::CMD_GLN()},
        {XJCmdCode::CMD_GLU(), XJStringTable::CMD_GLU()},
        {XJCmdCode::CMD_GIU(), XJStringTable::CMD_GIU()},
        {XJCmdCode::CMD_GRU(), XJStringTable::CMD_GRU()},
        {XJCmdCode::CMD_GMSG(), XJStringTable::CMD_GMSG()},
        {XJCmdCode::CMD_GRM(), XJStringTable::CMD_GRM()},
        {XJCmdCode::CMD_GSR(), XJStringTable::CMD_GSR()},
        {XJCmdCode::CMD_GACK(), XJStringTable::CMD_GACK()},
        {XJCmdCode::CMD_GSMN(), XJStringTable::CMD_GSMN()},
        {XJCmdCode::CMD_GUL(), XJStringTable::CMD_GUL()},
        {XJCmdCode::CMD_AUR(), XJStringTable::CMD_AUR()},
        {XJCmdCode::CMD_RMU(), XJStringTable::CMD_RMU()},
        {XJCmdCode::CMD_CGR(), XJStringTable::CMD_CGR()},
        {XJCmdCode::CMD_RNG(), XJStringTable::CMD_RNG()},
        {XJCmdCode::CMD_DLG(), XJStringTable::CMD_DLG()},
        {XJCmdCode::CMD_MVU(), XJStringTable::CMD_MVU()},
        {XJCmdCode::CMD_OLF(), XJStringTable::CMD_OLF()},
        {XJCmdCode::CMD_MSG(), XJStringTable::CMD_MSG()},
        {XJCmdCode::CMD_RCM(), XJStringTable::CMD_RCM()},
        {XJCmdCode::CMD_SMR(), XJStringTable::CMD_SMR()},
        {XJCmdCode::CMD_ACK(), XJStringTable::CMD_ACK()},
        {XJCmdCode::CMD_SMM(), XJStringTable::CMD_SMM()},
        {XJCmdCode::CMD_MRV(), XJStringTable::CMD_MRV()},
        {XJCmdCode::CMD_AV_SREQ(), XJStringTable::CMD_AV_SREQ()},
        {XJCmdCode::CMD_AV_SRET(), XJStringTable::CMD_AV_SRET()},
        {XJCmdCode::CMD_AV_MEETING(), XJStringTable::CMD_AV_MEETING()},
        {XJCmdCode::CMD_FUPLOAD(), XJStringTable::CMD_FUPLOAD()},
        {XJCmdCode::CMD_FDATA(), XJStringTable::CMD_FDATA()},
        {XJCmdCode::CMD_FGET(), XJStringTable::CMD_FGET()},
        {XJCmdCode::CMD_FSTART(), XJStringTable::CMD_FSTART()},
        {XJCmdCode::CMD_FOK(), XJStringTable::CMD_FOK()},
        {XJCmdCode::CMD_FCANCEL(), XJStringTable::CMD_FCANCEL()},
        {XJCmdCode::CMD_FINFO(), XJStringTable::CMD_FINFO()},
        {XJCmdCode::CMD_UDM(), XJStringTable::CMD_UDM()},
        {XJCmdCode::CMD_SSB(), XJStringTable::CMD_SSB()},
        {XJCmdCode::CMD_CST(), XJStringTable::CMD_CST()},
        {XJCmdCode::CMD_ULS(), XJStringTable::CMD_ULS()},
        {XJCmdCode::CMD_NTE_MSG(), XJStringTable::CMD_NTE_MSG()},
        {XJCmdCode::CMD_NTE_OPM(), XJStringTable::CMD_NTE_OPM()},
        {XJCmdCode::CMD_NTE_NUSS(), XJStringTable::CMD_NTE_NUSS()},
        {XJCmdCode::CMD_NTE_GROUP(), XJStringTable::CMD_NTE_GROUP()},
        {XJCmdCode::CMD_NTE_GMSG(), XJStringTable::CMD_NTE_GMSG()},
        {XJCmdCode::CMD_NTE_OUT(), XJStringTable::CMD_NTE_OUT()},
        {XJCmdCode::CMD_NTE_PLATFORM_OPM(), XJStringTable::CMD_NTE_PLATFORM_OPM()},
        {XJCmdCode::CMD_NTE_PLATFORM_GOPM(), XJStringTable::CMD_NTE_PLATFORM_GOPM()},
        {XJCmdCode::CMD_NTE_GAO(), XJStringTable::CMD_NTE_GAO()},
        {XJCmdCode::CMD_NTE_GOUI(), XJStringTable::CMD_NTE_GOUI()},
        {XJCmdCode::CMD_NTE_GNUSS(), XJStringTable::CMD_NTE_GNUSS()},
        {XJCmdCode::CMD_NTE_EXTS(), XJStringTable::CMD_NTE_EXTS()},
        {XJCmdCode::CMD_NTE_UDM(), XJStringTable::CMD_NTE_UDM()},
        {XJCmdCode::CMD_NTE_AV_BEGIN(), XJStringTable::CMD_NTE_AV_BEGIN()},
        {XJCmdCode::CMD_NTE_AV_SREQ(), XJStringTable::CMD_NTE_AV_SREQ()},
        {XJCmdCode::CMD_NTE_AV_SRET(), XJStringTable::CMD_NTE_AV_SRET()},
        {XJCmdCode::CMD_NTE_AV_PLATFORM_RET(), XJStringTable::CMD_NTE_AV_PLATFORM_RET()},
        {XJCmdCode::CMD_NTE_AV_MEETING(), XJStringTable::CMD_NTE_AV_MEETING()},
        {XJCmdCode::CMD_PMSG(), XJStringTable::CMD_PMSG()},
        {XJCmdCode::CMD_PNMSG(), XJStringTable::CMD_PNMSG()},
        {XJCmdCode::CMD_MUUL(), XJStringTable::CMD_MUUL()},
        {XJCmdCode::CMD_MGUL(), XJStringTable::CMD_MGUL()},
        {XJCmdCode::CMD_MUBI(), XJStringTable::CMD_MUBI()},
        {XJCmdCode::CMD_MFBS(), XJStringTable::CMD_MFBS()},
    };
    // The reference stays valid after the return because the map is static.
    return names;
}

// "a.txt" -> ("a", "txt"); "a" and ".profile" have no extension.
std::pair<std::string, std::string> splitExtension(const std::string& fileName) {
    // The last dot decides: "a.tar.gz" gives ("a.tar", "gz").
    const size_t dot = fileName.rfind('.');
    // A dot at position 0 starts a hidden file's name and not an extension, so ".profile" is
    // numbered as ".profile(1)". A later dot still counts: ".profile.txt" gives (".profile",
    // "txt").
    if (dot == std::string::npos || dot == 0) {
        return {fileName, std::string()};
    }
    // The dot itself goes into neither part; firstFreeName puts it back. For "a." the extension is
    // empty, the same as for a name without a dot.
    return {fileName.substr(0, dot), fileName.substr(dot + 1)};
}

}  // namespace

std::string XJUtil::getCmdName(int16_t code) {
    const auto& names = commandNames();
    // The shared map is const, so the lookup uses find, which adds no entry for an unlisted code.
    const auto found = names.find(code);
    return found == names.end() ? XJStringTable::CMD_UNKNOWN() : found->second;
}

// Traced for "a<b&c": the "&" pass gives "a<b&amp;c", then the "<" pass gives "a&lt;b&amp;c". With
// "<" first, its "&lt;" would end up as "&amp;lt;".
std::string XJUtil::EncodeXmlString(const std::optional<std::string>& text) {
    // This check has to precede *text, since reading an empty optional is undefined.
    if (!text) {
        return {};
    }
    // "&" first, so the ampersands of the other references are not escaped again.
    return replaceInTurn(*text, {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"'", "&apos;"}, {"\"", "&quot;"}});
}

// Traced for "&amp;lt;": the first pass gives "&lt;" and the second "<". So this is not an exact
// inverse of EncodeXmlString: a text that literally holds "&lt;" is encoded as "&amp;lt;" and
// comes back as "<".
std::string XJUtil::DecodeXmlString(const std::optional<std::string>& text) {
    if (!text) {
        return {};
    }
    // "&amp;" first: content written by other clients relies on a twice-escaped reference
    // coming out fully unescaped.
    return replaceInTurn(*text, {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&quot;", "\""}});
}

std::string XJUtil::newGuid() {
    return oskit::Uuid::v4Text();
}

// Gives the same digest as getFileMd5 but in the other letter case, so results of the two have to
// be compared without regard to case. Failure is a text here and an absent value there.
std::string XJUtil::getFileMD5AtPath(const std::string& path) {
    const auto digest = oskit::Md5::ofFile(path);
    return digest ? oskit::HexText::lowercase(*digest) : MD5_UNREADABLE;
}

std::optional<std::string> XJUtil::getFileMd5(const std::string& path) {
    const auto digest = oskit::Md5::ofFile(path);
    // Must come before *digest below, which needs a value to read.
    if (!digest) {
        return std::nullopt;
    }
    return oskit::HexText::uppercase(*digest);
}

// Tests run from cheap to costly: a free path is returned without reading any file, and a digest
// is computed only for something that exists and is not a folder. Only the wanted path is compared
// by content. If "a.txt" and "a(1).txt" both exist and just "a(1).txt" has the expected MD5, the
// result is "a(2).txt".
std::string XJUtil::autoRename_andMd5(const std::string& wantedPath, const std::string& md5) {
    using oskit::FileManager;
    const FileManager::Path wanted(wantedPath);
    if (!FileManager::exists(wanted)) {
        return wantedPath;
    }
    // A folder of that name is taken like a file of other content.
    const auto existingDigest = FileManager::isFolder(wanted) ? std::nullopt : oskit::Md5::ofFile(wantedPath);
    // A folder or an unreadable file leaves the digest absent and counts as other content. Letter
    // case is ignored because the expected MD5 may come in either case, as the two digest methods
    // above show.
    if (existingDigest && oskit::TextCase::equalsIgnoringAsciiCase(oskit::HexText::lowercase(*existingDigest), md5)) {
        // Here the returned path already holds a file, unlike the other results; its content is
        // the expected one.
        return wantedPath;
    }
    return firstFreeName(wantedPath);
}

// Tries "/d/a(1).txt", "/d/a(2).txt" and so on for a taken "/d/a.txt", and returns the first that
// does not exist. Gaps are filled: with only "a.txt" and "a(2).txt" present the answer is
// "a(1).txt".
std::string XJUtil::firstFreeName(const std::string& wantedPath) {
    using oskit::FileManager;
    const FileManager::Path wanted(wantedPath);
    if (!FileManager::exists(wanted)) {
        return wantedPath;
    }
    // Only the last path component is split, so a dot in a folder name, as in "/v1.2/readme", is
    // not mistaken for the start of an extension.
    const auto [baseName, extension] = splitExtension(wanted.filename().string());
    // The loop has no upper limit and leaves only through the return below.
    for (long n = 1;; ++n) {
        std::string name = baseName + "(" + std::to_string(n) + ")";
        // Without an extension no dot is added: "readme" becomes "readme(1)", not "readme(1).".
        if (!extension.empty()) {
            name += "." + extension;
        }
        // The number goes into the file name alone, so the candidate stays in the folder of the
        // wanted path.
        const FileManager::Path candidate = wanted.parent_path() / name;
        if (!FileManager::exists(candidate)) {
            return candidate.string();
        }
    }
}

// Data comes first here and the path first in writeAtomically, so the arguments change places. The
// result has to be checked, as a failed write is reported only by false.
bool XJUtil::saveFile_atPath(const std::string& data, const std::string& path) {
    return oskit::FileManager::writeAtomically(path, data);
}
