// The server file record read from the group list's JSON, and the names local copies get from
// names that came from messages, web pages and group lists.
#include <gtest/gtest.h>

#include "ZULPro/view/message/attach/AttachFileName.h"
#include "ZULPro/view/message/attach/FileInfoModel.h"
#include "oskit/foundation/JsonText.h"

namespace {

// Checks how loosely typed list entries become file records, and how names from outside become
// names for local copies. The record tests parse a JSON text, build the record through this helper
// and compare its fields; the helper dereferences the parse result, so it must be given
// well-formed JSON. The name tests call the naming functions directly and need no screen, server
// or disk.
FileInfoModel fromJson(const std::string& text) { return FileInfoModel::fileInfoFromDict(*oskit::JsonText::parse(text)); }

// The entry carries the eleven keys and three more, md5, isDirectory and filePath, whose values
// differ from the defaults, so reading any of them by mistake would show.
TEST(FileInfoModel, ReadsTheElevenKeysOfAnEntryAndNothingElse)
{
    const FileInfoModel entry = fromJson(R"({"create_time": 1700000000123, "create_user_id": "10002",
        "create_user_name": "Bob", "file_ext_name": "pdf", "file_id": 77, "file_name": "plan.pdf",
        "file_size": "2048", "file_status": "1", "file_type": "doc", "thumb_pic": "[webserver]/t/77.png",
        "url_address": "[webserver]/files/77", "md5": "ffff", "isDirectory": true, "filePath": "/etc/passwd"})");
    EXPECT_EQ(entry.create_time, 1700000000123);
    EXPECT_EQ(entry.create_user_id, "10002");
    EXPECT_EQ(entry.create_user_name, "Bob");
    EXPECT_EQ(entry.file_ext_name, "pdf");
    EXPECT_EQ(entry.file_id, "77") << "a number is kept as its text";
    EXPECT_EQ(entry.fileName, "plan.pdf");
    EXPECT_EQ(entry.fileSize, 2048u);
    EXPECT_EQ(entry.file_status, "1");
    EXPECT_EQ(entry.file_type, "doc");
    // The bracketed prefix comes through unreplaced; the record keeps the address as the list
    // wrote it.
    EXPECT_EQ(entry.thumb_pic, "[webserver]/t/77.png");
    EXPECT_EQ(entry.url_address, "[webserver]/files/77");
    EXPECT_EQ(entry.md5, "") << "the record's own fields are not read from the list";
    EXPECT_FALSE(entry.isDirectory);
    // A path supplied by the list must not end up as the record's own path.
    EXPECT_EQ(entry.filePath, "");
}

TEST(FileInfoModel, SizesAndTimesAsNumbersOrTextsAndMissingOrHostileValues)
{
    struct Case {
        const char* json;
        std::uint64_t size;
        std::int64_t time;
    };
    // Numbers and texts are both accepted, and a text counts up to its first non-digit: "12abc"
    // gives 12 and "x12" gives 0. A size of -5 becomes 0 instead of wrapping to a huge value,
    // while a time of -7 keeps its sign. The fraction in 5.9 is dropped, and the largest 64-bit
    // size survives exactly.
    const Case cases[] = {
        {R"({"file_size": 2048, "create_time": "1700000000"})", 2048, 1700000000},
        {R"({"file_size": "2048", "create_time": 1700000000})", 2048, 1700000000},
        {R"({"file_size": "12abc", "create_time": "x12"})", 12, 0},
        {R"({"file_size": -5, "create_time": -7})", 0, -7},
        {R"({"file_size": 5.9})", 5, 0},
        {R"({"file_size": [1], "create_time": {"a": 1}})", 0, 0},
        {R"({"file_size": 18446744073709551615})", 18446744073709551615u, 0},
        {R"({})", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const FileInfoModel entry = fromJson(c.json);
        EXPECT_EQ(entry.fileSize, c.size);
        EXPECT_EQ(entry.create_time, c.time);
        EXPECT_EQ(entry.fileName, "");
    }
    // A value that is no dictionary gives an empty record, not an error.
    EXPECT_EQ(FileInfoModel::fileInfoFromDict(Json::Value("not a dictionary")).fileSize, 0u);
    EXPECT_EQ(fromJson(R"({"file_name": {"x": 1}})").fileName, "") << "a name that is no text stays empty";
}

TEST(AttachFileName, NamesAreReducedToTheirBaseAndNeverLeaveTheFolder)
{
    // Percent escapes are decoded before the path is cut, so "..%2F..%2Fsecret.txt" becomes
    // "../../secret.txt" and then "secret.txt". Backslashes separate too. No value means nothing
    // usable is left, as with "%2e%2e", which decodes to "..", or "dir/", which ends in an empty
    // part. An invalid escape such as "%zz" stays as written.
    const std::pair<const char*, std::optional<std::string>> names[] = {
        {"report.pdf", "report.pdf"},
        {"../../etc/passwd", "passwd"},
        {"/etc/hostname", "hostname"},
        {"a\\..\\win.ini", "win.ini"},
        {"..%2F..%2Fsecret.txt", "secret.txt"},
        {"%2e%2e", std::nullopt},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"dir/", std::nullopt},
        {"100%25 done.txt", "100% done.txt"},
        {"bad%zzname", "bad%zzname"},
    };
    for (const auto& [name, base] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AttachFileName::baseName(name), base);
    }
    // The explicit length keeps the NUL inside the string; it comes out as an underscore.
    EXPECT_EQ(AttachFileName::baseName(std::string("a\0b", 3)), "a_b");
    EXPECT_EQ(AttachFileName::extensionOf("x/report.PDF"), "PDF");
    EXPECT_EQ(AttachFileName::extensionOf("README"), "");
    // A leading dot alone starts no extension.
    EXPECT_EQ(AttachFileName::extensionOf(".profile"), "");
}

TEST(AttachFileName, CopiesOfDifferentFilesOfOneNameAreNamedApart)
{
    FileInfoModel first;
    first.fileName = "plan.pdf";
    first.filePath = "http://127.0.0.1/files/1";
    // The copy differs only in its path, so the path must be what sets the two names apart.
    FileInfoModel second = first;
    second.filePath = "http://127.0.0.1/files/2";
    const std::string a = AttachFileName::webCopyName(first);
    const std::string b = AttachFileName::webCopyName(second);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, AttachFileName::webCopyName(first)) << "the same file finds its copy again";
    // The distinguishing part goes between stem and extension, so the copy still ends in ".pdf".
    EXPECT_EQ(a.substr(0, 5), "plan_");
    EXPECT_EQ(a.substr(a.size() - 4), ".pdf");
    FileInfoModel hostile = first;
    hostile.fileName = "../../x";
    EXPECT_EQ(AttachFileName::webCopyName(hostile).find('/'), std::string::npos);

    EXPECT_NE(AttachFileName::protectedCopyName("id-1", "plan.pdf"), AttachFileName::protectedCopyName("id-2", "plan.pdf"));
    EXPECT_EQ(AttachFileName::protectedCopyName("id-1", "plan.pdf"), "id-1_plan.pdfcrypt");
    // The two parts are treated differently: the slash in the ID turns into an underscore, while
    // the file name is cut to its base, giving ".._id", "_" and "plan.pdf" before the suffix.
    EXPECT_EQ(AttachFileName::protectedCopyName("../id", "../../plan.pdf"), ".._id_plan.pdfcrypt");
}

}  // namespace
