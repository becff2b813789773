/*
 * Stores extension notices, favourites, applications, public contents, attachments and chat
 * messages through XJDataHelper, then checks what comes back. Small builders make the attachments
 * and messages, and the tests read the results through the helper's own getters or as raw rows
 * through sqlite(). Several checks pin down what a getter leaves out, how letter case counts and
 * which rows a deletion spares, so they describe the store's contract as much as its round trips.
 * Within a test the steps build on each other, because later checks rely on the rows that earlier
 * calls left.
 */
#include "DatabaseTestSupport.h"

namespace {

XJAttach attach(const std::string& id, const std::string& msgID, const std::string& msgType, int32_t type,
                const std::optional<std::string>& path = std::nullopt)
{
    XJAttach attach;
    attach.setId(id);
    attach.setMsgID(msgID);
    attach.setMsgType(msgType);
    attach.setType(type);
    attach.setPath(path);
    // More than the 4,294,967,295 that 32 unsigned bits can hold, so a size narrowed on its way
    // through the table shows up when it is read back.
    attach.setSize(5000000000ULL);
    attach.setStatus(1);
    attach.setName("name " + id);
    return attach;
}

XJNormalMsg chat(const std::string& id, const std::string& from, const std::string& to, const std::string& date,
                 const std::string& subject)
{
    XJNormalMsg msg;
    msg.setId(id);
    msg.setFromID(from);
    msg.setReceivers(to);
    msg.setDate(date);
    msg.setType("0");
    msg.setSubject(subject);
    // The account holder in these tests is alice: what she sends is marked 1, what others send 0.
    msg.setComingType(from == "alice" ? 1 : 0);
    return msg;
}

XJGroupMsg groupChat(const std::string& id, const std::string& group, const std::string& date, const std::string& subject)
{
    XJGroupMsg msg;
    msg.setId(id);
    msg.setFromID("bob");
    msg.setGroupID(group);
    msg.setDate(date);
    msg.setType("11");
    msg.setSubject(subject);
    return msg;
}

class NoticeAndFileStoreTest : public DatabaseTest {};

} // namespace

TEST_F(NoticeAndFileStoreTest, ExtensionNoticesFavouritesAndApplications)
{
    XJExtend blog;
    blog.setSsid("ss1");
    blog.setTargetID("blog");
    blog.setNotifyType(2);
    blog.setPlatform(7);
    blog.setSenderName("Bob");
    XJDataHelper::insertExtend(blog);
    XJDataHelper::insertExtend(blog);
    auto other = blog;
    other.setTargetID("wiki");
    XJDataHelper::insertExtend(other);
    const auto blogs = XJDataHelper::getBlogExtends();
    ASSERT_EQ(blogs.size(), 2u);
    // The notice was given no ID, so the 1 comes from the store, not from the caller.
    EXPECT_EQ(blogs[0]->ID(), "1");
    // Set to ss1 before the insert, yet absent from the result: a caller of getBlogExtends cannot
    // rely on it.
    EXPECT_EQ(blogs[0]->ssid(), std::nullopt);
    EXPECT_EQ(blogs[0]->notifyType(), 2);
    EXPECT_EQ(blogs[0]->platform(), 7);
    XJDataHelper::deleteBlogExtends();
    EXPECT_TRUE(XJDataHelper::getBlogExtends().empty());

    XJColloect favourite;
    favourite.setID("c1");
    favourite.setContent("<XTF/>");
    XJDataHelper::insertCollect(favourite);
    favourite.setContent("changed");
    // The ID is taken, so this insert fails, logs one failure under its own name and leaves the
    // first content in place. Inserting is no way to update a favourite.
    XJDataHelper::insertCollect(favourite);
    EXPECT_EQ(failuresLogged("+[XJDataHelper insertCollect:]"), 1);
    EXPECT_EQ(XJDataHelper::getCollects().at(0)->content(), "<XTF/>");
    for (auto item : {attach("a1", "c1", "100", XJAttach::TYPE_TEXT()), attach("a2", "c2", "100", XJAttach::TYPE_TEXT())})
        XJDataHelper::insertAttach(item);
    // Attachments belong to a favourite through MSGID. Deleting c1 takes a1 with it, while the row
    // of c2 stays, although no favourite c2 exists yet.
    XJDataHelper::deleteCollectByID("c1");
    EXPECT_TRUE(XJDataHelper::getCollects().empty());
    EXPECT_EQ(sqlite("SELECT MSGID FROM Attach;"), "c2\n");
    favourite.setID("c2");
    XJDataHelper::insertCollect(favourite);
    // Clearing differs from deleting by ID: the favourite c2 goes, but its attachment row remains.
    XJDataHelper::clearCollects();
    EXPECT_TRUE(XJDataHelper::getCollects().empty());
    EXPECT_EQ(sqlite("SELECT MSGID FROM Attach;"), "c2\n");

    XJApp app;
    app.setID("app1");
    app.setCode("oa");
    app.setIndex(7);
    app.setShowInChatList(true);
    XJDataHelper::insertApp(app);
    const auto apps = XJDataHelper::getAppList();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0]->index(), 7);
    EXPECT_TRUE(apps[0]->showInChatList());
    EXPECT_EQ(apps[0]->code(), "oa");
    XJDataHelper::clearAPP();
    EXPECT_TRUE(XJDataHelper::getAppList().empty());
}

TEST_F(NoticeAndFileStoreTest, PublicContentsOfOneApplication)
{
    // The newer p2 goes in first, so the ascending dates expected below cannot come from insertion
    // order. The code of x differs from the others in letter case alone, and neither the lookup
    // nor the deletion for oa may reach it.
    for (auto [id, code, date] : {std::tuple{"p2", "oa", "200"}, std::tuple{"p1", "oa", "100"}, std::tuple{"x", "OA", "150"}}) {
        auto msg = chat(id, "sys", "alice", date, "article");
        msg.setType("3");
        msg.setAppcode(code);
        msg.setExtData("e");
        XJDataHelper::insertNormalMsg(msg);
    }
    const auto contents = XJDataHelper::getPublicContentsWithAppcode("oa");
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[0]->date(), "100");
    // Both id and extData were set on the stored message but are not filled in here, so an entry
    // of this list cannot lead back to its message by id.
    EXPECT_EQ(contents[0]->id(), std::nullopt);
    EXPECT_EQ(contents[0]->extData(), std::nullopt);
    EXPECT_EQ(contents[0]->fromID(), "sys");
    // No message carries this code. That x survives both calls shows that an unmatched code does
    // not delete unrelated rows.
    XJDataHelper::deletePublicMsgByAppcode("none");
    XJDataHelper::deletePublicMsgByAppcode("oa");
    EXPECT_EQ(sqlite("SELECT _ID FROM Message;"), "x\n");
}

TEST_F(NoticeAndFileStoreTest, AttachmentPathsAreKeptRelativeToDocuments)
{
    const std::string documents = oskit::AppFolders::documents().string();
    auto inside = attach("a1", "m1", "0", XJAttach::TYPE_FILE(), documents + "/alice/Downloads/a.jpg");
    // The documents folder occurs twice in this path, and both occurrences are cut out: what
    // remains is /x/y.jpg.
    auto twice = attach("a2", "m1", "0", XJAttach::TYPE_FILE(), documents + "/x" + documents + "/y.jpg");
    auto outside = attach("a3", "m1", "0", XJAttach::TYPE_FILE(), "/opt/app/ring.caf");
    auto empty = attach("a4", "m1", "0", XJAttach::TYPE_FILE(), "");
    // Pointers, not copies, because insertAttach shortens the path in the object it is given,
    // which the check on inside relies on.
    for (auto* item : {&inside, &twice, &outside, &empty})
        XJDataHelper::insertAttach(*item);
    EXPECT_EQ(inside.path(), "/alice/Downloads/a.jpg");

    const auto read = XJDataHelper::getAttachs("m1");
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0]->path(), "/alice/Downloads/a.jpg");
    // The stored path is relative; getRealPath puts the current documents folder back in front of
    // it.
    EXPECT_EQ(read[0]->getRealPath(), documents + "/alice/Downloads/a.jpg");
    EXPECT_EQ(read[1]->path(), "/x/y.jpg");
    EXPECT_EQ(read[2]->path(), "/opt/app/ring.caf");
    EXPECT_EQ(read[3]->path(), "");
    EXPECT_EQ(read[0]->size(), 5000000000ULL);
    EXPECT_EQ(read[0]->status(), 1);
    EXPECT_EQ(read[0]->msgType(), "0");
    // A missing message id matches nothing rather than everything, and M1 does not find the rows
    // of m1.
    EXPECT_TRUE(XJDataHelper::getAttachs(std::nullopt).empty());
    EXPECT_TRUE(XJDataHelper::getAttachs("M1").empty());

    // The same file id under two messages: each message's row is its own.
    auto copy = attach("a1", "m2", "0", XJAttach::TYPE_FILE());
    XJDataHelper::insertAttach(copy);
    auto done = attach("a1", "m2", "0", 0, documents + "/alice/Uploads/b.jpg");
    done.setStatus(3);
    // The update shortens the path in the object and in the row, just as the insert does. It has
    // to match on both ID and MSGID, or the row of m1 would move to status 3 too.
    XJDataHelper::updateAttach(done);
    EXPECT_EQ(done.path(), "/alice/Uploads/b.jpg");
    EXPECT_EQ(sqlite("SELECT MSGID, PATH, STATUS, NAME FROM Attach WHERE ID = 'a1' ORDER BY MSGID;"),
              "m1|/alice/Downloads/a.jpg|1|name a1\nm2|/alice/Uploads/b.jpg|3|name a1\n");
}

TEST_F(NoticeAndFileStoreTest, FileListFindsTheMessagesOfItsFiles)
{
    XJDataHelper::insertNormalMsg(*std::make_shared<XJNormalMsg>(chat("m1", "bob", "alice", "100", "file")));
    XJDataHelper::insertGMsg(groupChat("g1", "team", "200", "picture"));
    XJDataHelper::insertGMsg(groupChat("m1x", "team", "300", "same id elsewhere"));
    // f1 and f2 share m1, and s1 and d1 share g1, so a lookup that kept repeats would list both
    // messages twice. x1 is marked one-to-one (0), though m1x is stored as a group message.
    for (auto item : {attach("f1", "m1", "0", XJAttach::TYPE_FILE()), attach("f2", "m1", "0", XJAttach::TYPE_VIDEO()),
                      attach("v1", "m1", "0", XJAttach::TYPE_VOICE()), attach("t1", "m1", "0", XJAttach::TYPE_TEXT()),
                      attach("s1", "g1", "11", XJAttach::TYPE_SCREENSHOT()), attach("d1", "g1", "11", XJAttach::TYPE_FOLDER()),
                      attach("x1", "m1x", "0", XJAttach::TYPE_FILE())})
        XJDataHelper::insertAttach(item);

    const auto files = XJDataHelper::getAllAttachs();
    Ids fileIds;
    for (const auto& file : files)
        fileIds.push_back(*file->id());
    // Voice (v1) and text (t1) attachments do not count as files; the rest come in the order they
    // were inserted.
    EXPECT_EQ(fileIds, (Ids{"f1", "f2", "s1", "d1", "x1"}));

    // Each message once, one-to-one first; a group id listed as one-to-one is not looked up there.
    EXPECT_EQ(idsOf(XJDataHelper::getMessageByAttachList(files)), (Ids{"m1", "g1"}));
    EXPECT_TRUE(XJDataHelper::getMessageByAttachList({}).empty());
    // files[3] is d1, a folder sent to the group, so the result must really be an XJGroupMsg
    // behind the common base pointer.
    const auto msgs = XJDataHelper::getMessageByAttachList({files[3]});
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<XJGroupMsg>(msgs[0])->groupID(), "team");
}

TEST_F(NoticeAndFileStoreTest, KeywordSearchOverSubjects)
{
    for (auto msg : {chat("a", "bob", "alice", "100", "Budget 2024"), chat("b", "alice", "bob", "200", "the budget"),
                     chat("c", "carol", "alice", "300", "it's 50% done"), chat("d", "alice", "dan", "400", "lunch"),
                     chat("e", "carol", "alice", "500", "Über")})
        XJDataHelper::insertNormalMsg(msg);
    for (auto msg : {groupChat("g1", "team", "100", "budget plan"), groupChat("g2", "team", "200", "Budget"),
                     groupChat("g3", "ops", "300", "it's budget")})
        XJDataHelper::insertGMsg(msg);

    XJUser self;
    self.setID("alice");
    std::map<std::string, int64_t> perPartner;
    // A hit stands for a conversation, with the partner in fromID even where self was the sender:
    // a came from bob and b went to him, so bob has 2.
    for (const auto& hit : XJDataHelper::getNormalMsgCountByKeyword_andSelfUser("BUDGET", self))
        perPartner[*hit->fromID()] = hit->msgCount();
    EXPECT_EQ(perPartner, (std::map<std::string, int64_t>{{"bob", 2}}));

    std::map<std::string, int64_t> perGroup;
    for (const auto& hit : XJDataHelper::getGroupMsgCountByKeyword("budget"))
        perGroup[*hit->groupID()] = hit->msgCount();
    EXPECT_EQ(perGroup, (std::map<std::string, int64_t>{{"ops", 1}, {"team", 2}}));

    XJUser bob;
    bob.setID("bob");
    // Newest first: b is dated 200 and a 100. The messages of both directions are searched.
    EXPECT_EQ(idsOf(XJDataHelper::getNormalMsgByKeyword_andUser("budget", bob)), (Ids{"b", "a"}));
    EXPECT_EQ(idsOf(XJDataHelper::getGroupMsgByKeyword_andGroupID("budget", "team")), (Ids{"g2", "g1"}));

    // A quote is searched as text; "%" and "_" stay wildcards; only ASCII letters ignore case.
    XJUser carol;
    carol.setID("carol");
    EXPECT_EQ(idsOf(XJDataHelper::getNormalMsgByKeyword_andUser("it's", carol)), Ids{"c"});
    // Pasted into the statement as it is, this text would make the condition true for other rows.
    // Treated as text to look for, it occurs in no subject.
    EXPECT_EQ(idsOf(XJDataHelper::getNormalMsgByKeyword_andUser("' or '1'='1", carol)), Ids{});
    // Matches "it's 50% done": the 5 stands for itself, the underscore takes the 0 and the percent
    // sign takes the rest. Taken literally, 5_% occurs in none of the subjects.
    EXPECT_EQ(idsOf(XJDataHelper::getNormalMsgByKeyword_andUser("5_%", carol)), Ids{"c"});
    EXPECT_EQ(idsOf(XJDataHelper::getNormalMsgByKeyword_andUser("über", carol)), Ids{});
    EXPECT_EQ(idsOf(XJDataHelper::getGroupMsgByKeyword_andGroupID("it's", "ops")), Ids{"g3"});
}
