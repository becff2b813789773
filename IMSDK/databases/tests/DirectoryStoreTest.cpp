/*
 * Exercises the storing and finding of units, users and their relations, each test on its own
 * fresh database. Records go in through XJDataHelper and are checked either by reading them back
 * the same way or by asking the sqlite3 tool what the file holds. Refused writes are recognised by
 * the warnings on the captured console. The tests share the small directory that addDirectory
 * stores, except the one that compares the keyword index with a plain scan over 400 users of its
 * own.
 */
#include "DatabaseTestSupport.h"
#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJUserKeywordIndex.h"

namespace {

XJUser user(const std::string& id, const std::string& name, int64_t index = 0)
{
    XJUser user;
    user.setID(id);
    user.setName(name);
    user.setIndex(index);
    user.setSsid("ss1");
    return user;
}

XJRelation relation(const std::string& userID, const std::string& parentID, const std::string& type, int64_t index = 0)
{
    XJRelation relation;
    relation.setUserID(userID);
    relation.setParentID(parentID);
    relation.setType(type);
    relation.setIndex(index);
    return relation;
}

// The name comes from the id, which is where "Unit d2" in a later expected row comes from.
XJOrganize unit(const std::string& id, const std::optional<std::string>& parent, int64_t index = 0)
{
    XJOrganize org;
    org.setID(id);
    org.setName("Unit " + id);
    org.setParantID(parent);
    org.setIndex(index);
    return org;
}

// For results whose order a test leaves open; where the order matters, the ids are compared as
// they come.
Ids sorted(Ids ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

class DirectoryStoreTest : public DatabaseTest {
protected:
    // Units d1 (root) > d2; users ann (in d1 and d2), bob (in d2), carol (no unit).
    void addDirectory()
    {
        for (const auto& org : {unit("d1", ""), unit("d2", "d1", 5)})
            XJDataHelper::addOrg(org);
        auto ann = user("ann", "Ann", 3);
        ann.setNameSP("AN");
        ann.setNameAllSP("Ann");
        ann.setMobile("13800001111");
        auto bob = user("bob", "Bob");
        bob.setNameSP("B");
        bob.setMobile("13900002222");
        auto carol = user("carol", "Carol O'Neil");
        carol.setNameSP("CON");
        for (const auto& u : {ann, bob, carol}) {
            XJDataHelper::addUser(u);
            XJDataHelper::updateUser(u);
        }
        // The positions in d2 (9 and 1) differ from the users' own indexes (3 and 0), so a test
        // can tell which of the two a lookup returned.
        for (const auto& r : {relation("ann", "d1", "1", 2), relation("ann", "d2", "1", 9), relation("bob", "d2", "1", 1)})
            XJDataHelper::addRel(r);
    }
};

} // namespace

TEST_F(DirectoryStoreTest, UnitsAndTheirUsers)
{
    addDirectory();
    EXPECT_EQ(sorted(idsOf(XJDataHelper::getAllOrg())), (Ids{"d1", "d2"}));
    EXPECT_EQ(idsOf(XJDataHelper::getOrgByParentID("d1")), Ids{"d2"});
    // A null parent asks for the root, which was added with an empty parent id.
    EXPECT_EQ(idsOf(XJDataHelper::getOrgByParentID(std::nullopt)), Ids{"d1"});
    const auto d2 = XJDataHelper::getOrgByID("d2");
    ASSERT_TRUE(d2);
    EXPECT_EQ(d2->index(), 5);
    EXPECT_EQ(d2->parantID(), "d1");
    EXPECT_EQ(d2->ssid(), std::nullopt);
    EXPECT_EQ(XJDataHelper::getOrgByID("none"), nullptr);
    EXPECT_EQ(sorted(idsOf(XJDataHelper::getAllOrgsByUserID("ann"))), (Ids{"d1", "d2"}));
    // Relation.USERID keeps its letters.
    EXPECT_TRUE(XJDataHelper::getAllOrgsByUserID("ANN").empty());

    // ann is in d1 at position 2 and in d2 at 9, so reading the index from the wrong relation, or
    // from the user row, would show.
    const auto inD2 = XJDataHelper::getUsersByParentID("d2");
    ASSERT_EQ(sorted(idsOf(inD2)), (Ids{"ann", "bob"}));
    for (const auto& u : inD2)
        EXPECT_EQ(u->index(), u->ID() == "ann" ? 9 : 1) << "the order within the unit";
    // Unlike the units' lookup, a null parent gives nobody here, not even carol, who has no unit.
    EXPECT_TRUE(XJDataHelper::getUsersByParentID(std::nullopt).empty());
    EXPECT_TRUE(XJDataHelper::getUsersByParentID("d3").empty());
}

TEST_F(DirectoryStoreTest, UserLookups)
{
    addDirectory();
    // The lookup ignores letter case, and the record carries the id as it was asked for, "ANN",
    // not the stored "ann".
    const auto found = XJDataHelper::getUserByID("ANN");
    EXPECT_EQ(found->ID(), "ANN");
    EXPECT_EQ(found->name(), "Ann");
    EXPECT_EQ(found->mobile(), "13800001111");
    // ann is stored with index 3; this lookup does not carry it over.
    EXPECT_EQ(found->index(), 0);
    // An unknown user comes back as an empty record, where an unknown unit is a null pointer.
    // Callers have to look at the id to tell.
    const auto missing = XJDataHelper::getUserByID("nobody");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->ID(), std::nullopt);
    EXPECT_EQ(missing->name(), std::nullopt);

    // Ids are bound: duplicates count once, a quote is part of an id, and long lists are split.
    Ids many = {"ann", "Ann", "bob", "x') or ('1'='1"};
    // With the four before and carol after, the list has 1105 ids. At XJSqlText's 500 per
    // statement that takes three statements, and carol, being last, is found only if the third one
    // runs too.
    for (int n = 0; n < 1100; ++n)
        many.push_back("nobody" + std::to_string(n));
    many.push_back("carol");
    EXPECT_EQ(sorted(idsOf(XJDataHelper::getUserByUserIDList(many))), (Ids{"ann", "bob", "carol"}));
    EXPECT_TRUE(XJDataHelper::getUserByUserIDList({}).empty());
    EXPECT_EQ(XJDataHelper::getAllUsers().size(), 3u);
}

TEST_F(DirectoryStoreTest, KeywordSearchMatchesPinyinNameAndMobile)
{
    addDirectory();
    // An expected {"?"} stands for exactly one row, whichever it is: "n" fits both ann and carol,
    // and the limit of 1 cuts the two to one.
    struct Case {
        const char* keyword;
        uint64_t limit;
        Ids expected;
    };
    // "%" and "_" reach LIKE as wildcards and so match all three users, while a limit of 0 gives
    // none even though "an" has a match.
    const Case cases[] = {
        {"an", 30, {"ann"}},               // any case of ASCII letters
        {"b", 30, {"bob"}},
        {"0000", 30, {"ann", "bob"}},      // mobile
        {"O'Neil", 30, {"carol"}},         // a quote is text
        {"%", 30, {"ann", "bob", "carol"}},
        {"_", 30, {"ann", "bob", "carol"}},
        {"n", 1, {"?"}},                   // one of them
        {"an", 0, {}},
        {"zz", 30, {}},
    };
    for (const auto& c : cases) {
        auto found = idsOf(XJDataHelper::getUsersByKeyword_limit(c.keyword, c.limit));
        if (c.expected == Ids{"?"})
            EXPECT_EQ(found.size(), 1u) << c.keyword;
        else
            EXPECT_EQ(sorted(found), c.expected) << c.keyword;
    }
}

TEST_F(DirectoryStoreTest, FriendsAndGroupMembers)
{
    addDirectory();
    // Named "Aaron" so that the name decides the order below: dan comes first by name, though he
    // is last by id and was added last.
    XJDataHelper::addUser(user("dan", "Aaron"));
    // carol is in two friend groups and is therefore listed twice. "ghost" has no user row and
    // drops out of the results.
    for (const auto& r : {relation("carol", "f1", "3"), relation("carol", "f2", "3"), relation("dan", "f1", "3"),
                          relation("ghost", "f1", "3")})
        XJDataHelper::addRel(r);
    EXPECT_EQ(idsOf(XJDataHelper::getFriendGroupUsers()), (Ids{"dan", "carol", "carol"}));
    EXPECT_EQ(idsOf(XJDataHelper::getFriendsByKeyword_limit("o", 10)), (Ids{"dan", "carol", "carol"}));
    // Both of carol's rows match, and the limit counts rows, so one is left.
    EXPECT_EQ(idsOf(XJDataHelper::getFriendsByKeyword_limit("o'n", 1)), Ids{"carol"});

    // The relation spells the id "ANN", yet the member found is the stored user "ann": here letter
    // case does not separate them, as it does in getAllOrgsByUserID.
    auto admin = relation("ANN", "g1", "2");
    admin.setExtData("1");
    admin.setExtData1("Boss");
    XJDataHelper::addRel(admin);
    XJDataHelper::addRel(relation("bob", "g1", "1"));
    const auto members = XJDataHelper::getUsersByGroupID("g1");
    ASSERT_EQ(sorted(idsOf(members)), (Ids{"ann", "bob"}));
    for (const auto& member : members) {
        if (member->ID() == "ann") {
            EXPECT_EQ(member->extData(), "1");
            EXPECT_EQ(member->extData1(), "Boss");
            // This is the user's own index. The relation was made with 0, and a group listing does
            // not put that in its place as a unit listing does.
            EXPECT_EQ(member->index(), 3);
        }
    }
}

TEST_F(DirectoryStoreTest, WritesFollowTheirKeys)
{
    addDirectory();
    // All three adds meet a row already there. "ANN" counts as "ann", and bob's relation to d2 is
    // refused although its type differs from the stored "1". Each refusal is logged once and
    // leaves the old row as it was.
    XJDataHelper::addUser(user("ANN", "Other"));
    XJDataHelper::addRel(relation("bob", "d2", "3"));
    XJDataHelper::addOrg(unit("d1", "x"));
    EXPECT_EQ(failuresLogged("+[XJDataHelper addUser:]"), 1);
    EXPECT_EQ(failuresLogged("+[XJDataHelper addRel:]"), 1);
    EXPECT_EQ(failuresLogged("+[XJDataHelper addOrg:]"), 1);
    EXPECT_EQ(sqlite("SELECT NAME, ITEMINDEX, SAASID FROM User WHERE ID = 'ann';"), "Ann|3|ss1\n");

    auto mod = user("ANN", "Ann B", 4);
    // The update replaces the row found under "ann". The final 1 is the result of IS NULL, as the
    // record carries no department.
    XJDataHelper::modUser(mod);
    EXPECT_EQ(sqlite("SELECT NAME, ITEMINDEX, DEPTID IS NULL FROM User WHERE ID = 'ann';"), "Ann B|4|1\n");

    XJDataHelper::modOrg(unit("d2", "root", 8));
    // No unit has this id. The count of one unit left after d1 is removed shows that the update
    // did not add it.
    XJDataHelper::updateOrganize(unit("none", "root"));
    EXPECT_EQ(sqlite("SELECT PARENTID, ORDERID, NAME FROM Depart WHERE _ID = 'd2';"), "root|8|Unit d2\n");

    auto role = relation("bob", "d2", "1", 6);
    role.setExtData("x");
    XJDataHelper::updateRelation(role);
    EXPECT_EQ(sqlite("SELECT ITEMINDEX, ExtData, EXTDATA1 IS NULL FROM Relation WHERE USERID = 'bob';"), "6|x|1\n");

    // Removing a unit leaves its children, its users and their relations.
    XJDataHelper::delOrg(unit("d1", ""));
    // ann's relation to d1 is stored with type "1", so asking for type "2" removes nothing and all
    // three relations remain. The delRel with the matching type then brings them to two.
    XJDataHelper::deleteRelation(relation("ann", "d1", "2"));
    EXPECT_EQ(sqlite("SELECT count(*) FROM Depart; SELECT count(*) FROM Relation;"), "1\n3\n");
    XJDataHelper::delRel(relation("ann", "d1", "1"));
    EXPECT_EQ(sqlite("SELECT count(*) FROM Relation; SELECT count(*) FROM User;"), "2\n3\n");

    // Clearing the organisation keeps group members and friends, which it does not hold.
    XJDataHelper::addRel(relation("bob", "g1", XJRelation::TYPE_GROUP()));
    XJDataHelper::addRel(relation("bob", "default", XJRelation::TYPE_FRIENDGROUP()));
    XJDataHelper::clearOrganizeTable();
    XJDataHelper::clearOrganisationRelations();
    XJDataHelper::clearUserTable();
    EXPECT_EQ(sqlite("SELECT (SELECT count(*) FROM Depart) + (SELECT count(*) FROM User);"), "0\n");
    // Four relations were stored before the clearing: ann and bob in d2, bob in g1 and bob in
    // default. The last two stay even though bob's user row is gone.
    EXPECT_EQ(sqlite("SELECT PARENTID, TYPE FROM Relation ORDER BY TYPE;"), "g1|2\ndefault|3\n");
    EXPECT_EQ(XJDataHelper::getUserByID("bob")->ID(), std::nullopt);
}

TEST_F(DirectoryStoreTest, FullAndPartialUserUpdates)
{
    addDirectory();
    auto full = user("bob", "Bob B");
    full.setJob("Engineer");
    full.setUserStatus(2);
    full.setBrandID("brand");
    XJDataHelper::updateUser(full);
    // A full update also writes what the record lacks: bob had a mobile number, and it is NULL
    // afterwards.
    EXPECT_EQ(sqlite("SELECT NAME, JOB, USERSTATUS, BRANDID, PIC IS NULL, MOBILE IS NULL, ITEMINDEX FROM User WHERE ID = 'bob';"),
              "Bob B|Engineer|2|brand|1|1|0\n");

    // Only the fields the record carries, every value bound: a crafted profile stays text.
    XJUser partial;
    partial.setID("ann");
    partial.setJob("x', NAME='hacked");
    partial.setEmail("");
    partial.setNote("it's me");
    partial.setUserStatus(0);
    XJDataHelper::updateUserInfo(partial);
    // The two bars in a row enclose the email, which prints as nothing. Name and mobile were not
    // set on the record and keep their stored values.
    EXPECT_EQ(sqlite("SELECT NAME, JOB, EMAIL, NOTE, MOBILE, USERSTATUS FROM User WHERE ID = 'ann';"),
              "Ann|x', NAME='hacked||it's me|13800001111|0\n");
    EXPECT_EQ(sqlite("SELECT count(*) FROM User WHERE NAME = 'hacked' OR JOB LIKE 'x%';"), "1\n");

    partial.setUserStatus(3);
    XJDataHelper::updateUserInfo(partial);
    EXPECT_EQ(sqlite("SELECT USERSTATUS FROM User WHERE ID = 'ann';"), "3\n");

    // With nothing but an id there is no column to set, and the call shows up as one failed
    // statement.
    XJUser empty;
    empty.setID("ann");
    XJDataHelper::updateUserInfo(empty);
    EXPECT_EQ(failuresLogged("+[XJDataHelper updateUserInfo:]"), 1);

    // The status is written under "ANN" and read back under "ann", so this update ignores letter
    // case as well.
    XJDataHelper::updateUserStatus_withStatus("ANN", "busy");
    EXPECT_EQ(XJDataHelper::getUserByID("ann")->status(), "busy");
}

// The search reads its rows through an index of the users' pieces; whatever the keyword and
// whatever was written since, it must give the rows of the plain scan, in the same order.
TEST_F(DirectoryStoreTest, KeywordSearchThroughTheIndexGivesTheRowsOfAScanInItsOrder)
{
    // The reference result: LIKE on the same four columns, without the index. It has no ORDER BY,
    // so the rows come as SQLite walks the table, by rowid, which is the order
    // XJUserKeywordIndex::select asks for.
    const auto scan = [](const std::string& keyword, uint64_t limit) {
        Ids ids;
        auto rows = XJDataAccess::query("select ID from User where NAMESP like '%' || ? || '%' or NAMEALLSP like '%' || ? "
                                        "|| '%' or NAME like '%' || ? || '%' or MOBILE like '%' || ? || '%' limit ?",
                                        {keyword, keyword, keyword, keyword, limit});
        while (rows && rows->next())
            ids.push_back(rows->stringForColumn("ID").value_or(""));
        return ids;
    };
    const char* names[] = {"张三", "李四", "王小明", "Zoë Ünal", "O'Brien", "\"Quoted\"", "Anna-Lena", "陈 Chen"};
    const char* spellings[] = {"ZS", "ls", "WangXM", "zu", "ob", "qt", "AL", "cc"};
    XJDataHelper::runInTransaction([&] {
        // For n = 9 this stores the name "李四 9", the spellings "ls9" and "obpinyin9" and the
        // mobile number 13910071271. Every fifth user keeps NULL fields, which the index must read
        // as empty text rather than lose the whole row.
        for (int n = 0; n < 400; ++n) {
            auto u = user("u" + std::to_string(n), std::string(names[n % 8]) + " " + std::to_string(n));
            XJDataHelper::addUser(u);
            if (n % 5 == 0)
                continue;  // spelling and mobile left NULL
            u.setNameSP(std::string(spellings[n % 8]) + std::to_string(n % 37));
            u.setNameAllSP(std::string(spellings[(n + 3) % 8]) + "pinyin" + std::to_string(n));
            u.setMobile("139" + std::to_string(10'000'000 + n * 7919));
            XJDataHelper::updateUser(u);
        }
        return true;
    });
    // One or two characters are looked up as the start of a piece, three or more by whole pieces;
    // "三" is one character though it takes three bytes. "ë" and "Ë" stay different, as only ASCII
    // letters are folded. "3\n" and "\n" fit the line feeds that end each indexed field, so the
    // index offers users whom the LIKE condition must then turn away.
    const std::vector<std::string> keywords = {
        "z",  "Z",  "zs", "ZS1", "三",  "王小", "小明 1", "ë",   "Ë",    "zoë", "o'b", "\"q", "a-l", "pinyin1", "PINYIN",
        "13", "99", "139", "1391", "1 ", "qq", "x",  "3\n", "\n",   "四 9", "chen", "陈 c", "7",  "-",   "zz1",  "cwangxm",
    };
    const auto expectSameAsScan = [&](const char* stage) {
        for (const auto& keyword : keywords) {
            // A limit of 3 shows that the cut falls on the same first rows as in the scan; 1000 is
            // more than the users stored, so nothing is cut.
            for (const uint64_t limit : {uint64_t{3}, uint64_t{1000}})
                EXPECT_EQ(idsOf(XJDataHelper::getUsersByKeyword_limit(keyword, limit)), scan(keyword, limit))
                    << stage << ": \"" << keyword << "\" at most " << limit;
        }
    };
    expectSameAsScan("stored");

    // Renamed, removed, replaced wholesale (as an imported directory is) and added again.
    auto renamed = user("u1", "Renamed");
    renamed.setNameSP("RN");
    XJDataHelper::updateUser(renamed);
    // Goes past XJDataHelper, so the triggers alone tell the index of the removed rows.
    XJDataAccess::update("test", "delete from User where ID in ('u2', 'u399')");
    // SQLite runs delete triggers for a replaced row only when recursive triggers are on. An index
    // entry left under the old rowid does no harm, as select reads its rows from the user table;
    // the insert trigger notes the new row.
    XJDataAccess::update("test", "insert or replace into User(ID, NAME, NAMESP) values ('u3', 'Zed', 'ZD')");
    XJDataHelper::addUser(user("u2", "王 back"));
    // Writes the mobile number but not the name, which shows that an update of a single indexed
    // column is noted too.
    XJDataHelper::updateUserInfo([] {
        XJUser u;
        u.setID("u4");
        u.setMobile("1888");
        return u;
    }());
    // Another writer of the file (the sqlite3 tool) passes through the same triggers.
    sqlite("INSERT INTO User(ID, NAME, MOBILE) VALUES ('cli', 'Tool Writer', '1777'); UPDATE User SET NAME = 'Moved' "
           "WHERE ID = 'u5'; DELETE FROM User WHERE ID = 'u6';");
    // The tool wrote from a process of its own, so this connection learns of those rows from the
    // pending table in the file.
    expectSameAsScan("changed");
    // The searches brought the index up to date with every row written.
    EXPECT_EQ(sqlite("SELECT count(*) FROM UserKeywordPending;"), "0\n");
    // These keywords fit text written in the second round, so they check that new words were
    // added, not merely that old ones went.
    EXPECT_EQ(idsOf(XJDataHelper::getUsersByKeyword_limit("writer", 10)), Ids{"cli"});
    EXPECT_EQ(idsOf(XJDataHelper::getUsersByKeyword_limit("moved", 10)), Ids{"u5"});
    EXPECT_EQ(idsOf(XJDataHelper::getUsersByKeyword_limit("renam", 10)), Ids{"u1"});
    EXPECT_EQ(idsOf(XJDataHelper::getUsersByKeyword_limit("zd", 10)), Ids{"u3"});
    EXPECT_EQ(idsOf(XJDataHelper::getUsersByKeyword_limit("1888", 10)), Ids{"u4"});
}

// An index that is up to date answers at once: the store opens without warning of it and a
// keyword is looked up through it, not by scanning every user.
TEST_F(DirectoryStoreTest, AnUpToDateKeywordIndexIsUsedAndOpensWithoutAWarning)
{
    // The console is captured for the whole test, so the second check covers both openings of the
    // store.
    const auto warned = [this] {
        for (const auto& line : consoleLines())
            if (line.find("could not be built") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_FALSE(warned()) << "a new store";
    addDirectory();
    // Besides finding bob, this search indexes the rows that addDirectory wrote. Without it the
    // pending table would not be empty below.
    EXPECT_EQ(idsOf(XJDataHelper::getUsersByKeyword_limit("139", 10)), Ids{"bob"});
    ASSERT_EQ(sqlite("SELECT count(*) FROM UserKeywordPending;"), "0\n");

    // The index is already in the file, so this opening takes the path that creates and fills
    // nothing.
    ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));
    EXPECT_FALSE(warned()) << "the store opened again";
    // "1390" has the pieces "139" and "390" and becomes a full-text query. "o'" is shorter than a
    // piece and is looked up as a range that holds "o'n" from carol's name. No stored piece starts
    // with "zz", so that search can end without reading a user.
    const struct {
        const char* keyword;
        XJUserKeywordIndex::Plan::Kind kind;
    } lookups[] = {
        {"1390", XJUserKeywordIndex::Plan::Kind::matchPieces},
        {"o'", XJUserKeywordIndex::Plan::Kind::piecesFrom},
        {"zz", XJUserKeywordIndex::Plan::Kind::noRow},
    };
    for (const auto& lookup : lookups)
        EXPECT_EQ(XJUserKeywordIndex::plan(lookup.keyword).kind, lookup.kind) << lookup.keyword;
    // The plan's kind says only which way is taken; these searches check that both ways of using
    // the index also bring back the right user.
    EXPECT_EQ(idsOf(XJDataHelper::getUsersByKeyword_limit("1390", 10)), Ids{"bob"});
    EXPECT_EQ(idsOf(XJDataHelper::getUsersByKeyword_limit("o'", 10)), Ids{"carol"});
}
