/*
 * Checks how an organisation notice changes the Depart, User and Relation tables. The fixture
 * opens a fresh database and signs in, each test feeds command texts through receive and parse,
 * and a separate sqlite3 process then reads the rows back. A notice with flag 1 replaces the
 * stored organisation, while flag 0 adds to it or edits it. Whole printed tables are compared, so
 * an unexpected extra row fails a test just as a missing one does.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "IMSDK/command/XJResponseNTE_GAO.h"
#include "IMSDK/command/tests/CommandTestSupport.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "oskit/foundation/Gzip.h"

using namespace commandtest;

namespace {

// Reads the stored tables with the sqlite3 tool, not with the code under test.
std::string query(const std::string& path, const std::string& sql) {
    // The path stands in single quotes and the statement in double quotes of one shell command, so
    // SQL passed here writes its literals in single quotes and holds no double quote.
    std::string command = "sqlite3 -separator ',' '" + path + "' \"" + sql + "\"";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
            output.append(buffer, n);
        }
        // Waits for the tool to exit, so a row inserted through here is in place before the next
        // notice is parsed.
        pclose(pipe);
    }
    return output;
}

class OrganisationNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One file per process: other clones may run the same tests at the same time.
        path_ = (std::filesystem::temp_directory_path() /
                 ("imsdk-command-org-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
                    .string();
        // A killed run leaves its file behind and process ids come round again; old rows would
        // spoil the exact comparisons.
        std::filesystem::remove(path_);
        ASSERT_TRUE(XJDataHelper::setDbName(path_));
        // S1 comes back as the SAASID of the stored users in the expected rows.
        signIn("me", "S1");
    }
    void TearDown() override { std::filesystem::remove(path_); }

    // With flag 1, no props and a 5-byte document, the text is "1 sync7", "content-length:5", a
    // blank line, then the document and a newline that the length does not count.
    std::shared_ptr<XJResponseNTE_GAO> notice(const std::string& flag, const std::string& document,
                                              const std::string& props = "") {
        return parse<XJResponseNTE_GAO>(receive(flag + " sync7\n" + props + "content-length:" +
                                                               std::to_string(document.size()) + "\n\n" + document + "\n",
                                                           815));
    }
    // Prints one line per unit, such as "d1,root,Sales Team,2". The fixed order makes the text
    // comparable, and a NULL prints like an empty string.
    std::string departs() { return query(path_, "SELECT _ID, PARENTID, NAME, ORDERID FROM Depart ORDER BY _ID"); }
    std::string users() { return query(path_, "SELECT ID, NAME, ITEMINDEX, SAASID FROM User ORDER BY ID"); }
    std::string relations() {
        return query(path_, "SELECT PARENTID, USERID, TYPE, ITEMINDEX FROM Relation ORDER BY TYPE, PARENTID, USERID");
    }

    std::string path_;
};

// D1 and U1 are capitals on purpose: the tests expect ids and user names in lower case, but unit
// names as written.
const char* const kTwoUsers =
    "<org><ao><o s1=\"root\" s2=\"D1\" s3=\"Sales Team\" s4=\"2\"><u s1=\"U1\" s2=\"Ann\" s3=\"1\"/>"
    "<u s1=\"u2\" s2=\"Bob\" s3=\"2\"/></o></ao></org>";

TEST_F(OrganisationNoticeTest, WholeOrganisationReplacesTheStoredOne) {
    notice("0", "<org><ao><o s1=\"\" s2=\"old\" s3=\"Old\" s4=\"1\"><u s1=\"u9\" s2=\"Zed\" s3=\"1\"/></o></ao></org>");
    query(path_, "INSERT INTO Relation (PARENTID, USERID, TYPE, ITEMINDEX) VALUES ('g1', 'u9', '2', 0)");
    auto parsed = notice("1", kTwoUsers);
    EXPECT_EQ(parsed->flag(), "1");
    EXPECT_EQ(parsed->syncID(), "sync7");
    EXPECT_EQ(departs(), "d1,root,Sales Team,2\n");
    EXPECT_EQ(users(), "u1,ann,1,S1\nu2,bob,2,S1\n");
    // The group membership is not the organisation's: it stays.
    EXPECT_EQ(relations(), "d1,u1,1,1\nd1,u2,1,2\ng1,u9,2,0\n");
}

TEST_F(OrganisationNoticeTest, ChangesKeepWhatIsStored) {
    notice("1", kTwoUsers);
    // d1 is already stored, so naming it under ao changes neither its parent, its name nor its
    // order; d2 is new and goes in with its user.
    notice("0", "<org><ao><o s1=\"root\" s2=\"d2\" s3=\"Ops\" s4=\"3\"><u s1=\"u3\" s2=\"Cy\" s3=\"1\"/></o>"
                "<o s1=\"x\" s2=\"d1\" s3=\"Renamed\" s4=\"9\"/></ao></org>");
    EXPECT_EQ(departs(), "d1,root,Sales Team,2\nd2,root,Ops,3\n");
    EXPECT_EQ(users(), "u1,ann,1,S1\nu2,bob,2,S1\nu3,cy,1,S1\n");
}

TEST_F(OrganisationNoticeTest, SectionsRemoveUpdateDeleteAndReorder) {
    notice("1", "<org><ao><o s1=\"root\" s2=\"d1\" s3=\"A\" s4=\"1\"><u s1=\"u1\" s2=\"Ann\" s3=\"1\"/>"
                "<u s1=\"u2\" s2=\"Bob\" s3=\"2\"/></o><o s1=\"root\" s2=\"d2\" s3=\"B\" s4=\"2\">"
                "<u s1=\"u3\" s2=\"Cy\" s3=\"1\"/></o></ao></org>");
    // Here ro takes u1 out of d1, uo moves and renames d1, ui gives u2 the index 7 within d1, and
    // do deletes d2.
    notice("0", "<org><ro><o s2=\"d1\"><u s1=\"U1\" s2=\"Ann\" s3=\"1\"/></o></ro>"
                "<uo><o s1=\"d2\" s2=\"d1\" s3=\"A2\" s4=\"5\"/></uo>"
                "<ui><o s2=\"d1\"><u s1=\"u2\" s2=\"7\"/></o></ui>"
                "<do><o s2=\"D2\"/></do></org>");
    EXPECT_EQ(departs(), "d1,d2,A2,5\n");
    // Leaving a unit does not delete the user, so u1 and u3 stay. u2 keeps index 2 here because
    // the 7 belongs to its relation.
    EXPECT_EQ(users(), "u1,ann,1,S1\nu2,bob,2,S1\nu3,cy,1,S1\n");
    EXPECT_EQ(relations(), "d1,u2,1,7\n");
}

TEST_F(OrganisationNoticeTest, UnitNamedTwiceInASectionIsWrittenOnce) {
    notice("1", "<org><ao><o s1=\"root\" s2=\"d1\" s3=\"A\" s4=\"1\"/><o s1=\"other\" s2=\"D1\" s3=\"B\" s4=\"4\">"
                "<o s2=\"d3\" s3=\"C\"><u s1=\"u1\" s2=\"Ann\"/></o></o></ao></org>");
    // The second d1 changes only the parent; A and 1 come from the first. d3 has no s1, so its
    // parent is empty rather than the unit around it, and its missing s4 becomes 0.
    EXPECT_EQ(departs(), "d1,other,A,1\nd3,,C,0\n");
    EXPECT_EQ(relations(), "d3,u1,1,0\n");
}

TEST_F(OrganisationNoticeTest, MalformedDocumentLeavesTheStoredOrganisationAsItWas) {
    notice("1", kTwoUsers);
    const std::string before = departs() + users() + relations();
    // The first section is complete and flag 1 asks for a replacement, so storing while reading
    // would already have lost d1 when the text breaks off.
    notice("1", "<org><ao><o s1=\"root\" s2=\"d9\" s3=\"New\"><u s1=\"u9\" s2=\"Zed\"/></o></ao><ao><o");
    EXPECT_EQ(departs() + users() + relations(), before);
    // No transaction was left open: the next notice is stored.
    notice("0", "<org><ao><o s1=\"root\" s2=\"d5\" s3=\"E\" s4=\"1\"/></ao></org>");
    EXPECT_EQ(departs(), "d1,root,Sales Team,2\nd5,root,E,1\n");
}

// The XML library halts at a byte it cannot convert from the declared encoding; the sections
// read before it are not kept.
TEST_F(OrganisationNoticeTest, DocumentCutByAnUnconvertibleByteLeavesTheStoredOrganisationAsItWas) {
    notice("1", kTwoUsers);
    const std::string before = departs() + users() + relations();
    const std::pair<std::string, std::string> cases[] = {{"UTF-7", "\x06"}, {"GBK", "\xFF\xFF"}};
    for (const auto& [encoding, badBytes] : cases) {
        notice("0", "<?xml version=\"1.0\" encoding=\"" + encoding +
                        "\"?><org><ao><o s1=\"root\" s2=\"d9\" s3=\"New\" s4=\"1\"><u s1=\"u9\" s2=\"Zed\"/></o></ao>"
                        "<ao>" + badBytes + "</ao></org>");
        EXPECT_EQ(departs() + users() + relations(), before) << encoding;
    }
}

// More members than are held at once: all of them are stored, the unit named again after them still
// moves, and a document cut after them keeps none of them.
TEST_F(OrganisationNoticeTest, LargeSectionIsStoredWholeOrNotAtAll) {
    std::string members;
    for (int n = 0; n < 200; ++n) {
        members += "<u s1=\"u" + std::to_string(n) + "\" s2=\"N" + std::to_string(n) + "\" s3=\"" + std::to_string(n) + "\"/>";
    }
    const std::string section = "<ao><o s1=\"root\" s2=\"d1\" s3=\"A\" s4=\"1\">" + members +
                                "</o><o s1=\"moved\" s2=\"d1\"/></ao>";
    notice("1", "<org>" + section + "</org>");
    EXPECT_EQ(departs(), "d1,moved,A,1\n");
    // ITEMINDEX is text, and adding 0 turns it into a number. Compared as text, the greatest of 0
    // to 199 would be 99.
    EXPECT_EQ(query(path_, "SELECT count(*), min(ITEMINDEX + 0), max(ITEMINDEX + 0) FROM User"), "200,0,199\n");
    EXPECT_EQ(query(path_, "SELECT count(*), count(DISTINCT USERID) FROM Relation WHERE PARENTID = 'd1'"), "200,200\n");
    EXPECT_EQ(query(path_, "SELECT ID, NAME FROM User WHERE ID = 'u199'"), "u199,n199\n");

    const std::string before = departs() + users() + relations();
    notice("1", "<org>" + section + "<ao><o s1=\"root\" s2=\"d2\">" + members + "</o><o");
    EXPECT_EQ(departs() + users() + relations(), before);
}

TEST_F(OrganisationNoticeTest, ZippedDocumentIsInflated) {
    // notice measures what it is given, so content-length counts the compressed bytes here.
    std::string zipped = oskit::Gzip::compress(kTwoUsers);
    notice("1", zipped, "datazip:1\n");
    EXPECT_EQ(departs(), "d1,root,Sales Team,2\n");
}

TEST_F(OrganisationNoticeTest, FailedNoticeTouchesNothing) {
    notice("1", kTwoUsers);
    // The text opens with 1, yet with this third argument no flag or sync id is read and the
    // stored unit stays.
    auto failed = parse<XJResponseNTE_GAO>(receive("1\n\n", 815, 1));
    EXPECT_EQ(failed->flag(), std::nullopt);
    EXPECT_EQ(failed->syncID(), std::nullopt);
    EXPECT_EQ(departs(), "d1,root,Sales Team,2\n");
}

}  // namespace
