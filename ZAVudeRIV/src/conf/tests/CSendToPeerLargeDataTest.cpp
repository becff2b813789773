// Large messages arriving as nodes under "/MsgData", named by sender and target ids in decimal.
#include "ZAVudeRIV/src/conf/engine/CSendToPeerLargeData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "ZAVudeRIV/src/conf/tests/MalformedRecords.h"
#include "ZAVudeRIV/src/conf/tests/OfflineMeetingJoin.h"
#include "platform/sdemp/SdempDefines.h"

namespace {

struct Delivered {
  std::vector<std::string> messages;
  // (sender, length)
  static int Take(void* aContext, const unsigned char*, uint32_t aLength, uint16_t aSender) {
    static_cast<Delivered*>(aContext)->messages.push_back(std::to_string(aSender) + " " + std::to_string(aLength));
    return 0;
  }
};

// An update of the node, of the data type and action, written by the named participant.
void Update(CSendToPeerLargeData& aEngine, uint8_t aDataType, uint8_t aAction, const std::string& aPath,
            uint16_t aWriter, const std::string& aBytes) {
  const std::string writer = offline_meeting::SeqID(aWriter);
  sdemp_update_record item;
  item.data_type = aDataType;
  item.action = aAction;
  item.path = aPath.c_str();
  item.uid.len = static_cast<uint8_t>(writer.size());
  item.uid.data = writer.data();
  item.param_bs.len = static_cast<uint32_t>(aBytes.size());
  item.param_bs.data = aBytes.data();
  CSendToPeerLargeData::OnRegisteredMessage(&aEngine, 0, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &item);
}

// The sender's counter node as it arrives, holding the count, written by the named participant.
void CounterArrives(CSendToPeerLargeData& aSender, const std::string& aPath, uint16_t aWriter, int32_t aCount) {
  CTBPduSwstpMsgData counter;
  counter.SetParam1(aCount);
  Update(aSender, 3, 3, aPath, aWriter, CTBMemArchive::BytesOf(counter));
}

// The content of a node, as it arrives once fetched (action 8), written by the named participant.
void Arrive(CSendToPeerLargeData& aReceiver, const std::string& aPath, uint16_t aWriter, const std::string& aBytes) {
  Update(aReceiver, 10, 8, aPath, aWriter, aBytes);
}

// Ids run to 64008: a message between two participants above 32767 arrives, and a path whose ids
// are not ids within the range, or not the receiver's, is not taken.
TEST(CSendToPeerLargeDataTest, AMessageReachesAReceiverWhateverItsIdAndForeignPathsAreNotTaken) {
  constexpr uint16_t kReceiver = 40000, kSender = 64008;
  CSendToPeerLargeData receiver;
  Delivered delivered;
  receiver.Init(0, kReceiver, &Delivered::Take, &delivered);
  CTBPduSwstpMsgData pdu(kReceiver, 100, 0, 0, 0);
  pdu.SetSenderUid(kSender);
  const std::string bytes = CTBMemArchive::BytesOf(pdu);
  const std::string length = std::to_string(bytes.size());

  Arrive(receiver, "/MsgData/64008/40000_3", kSender, bytes);
  EXPECT_EQ((std::vector<std::string>{"64008 " + length}), delivered.messages);

  delivered.messages.clear();
  for (const char* path : {"/MsgData/64008/-25536_3", "/MsgData/64008/105536_3", "/MsgData/64008/40000_",
                           "/MsgData/64008/40000", "/MsgData/64008/40001_3", "/MsgData/-1528/40000_3",
                           "/MsgData/129544/40000_3", "/MsgData/0/40000_3", "/MsgData/64008"}) {
    SCOPED_TRACE(path);
    Arrive(receiver, path, kSender, bytes);
    EXPECT_TRUE(delivered.messages.empty());
  }
  // The sender the path names must be the node's writer.
  Arrive(receiver, "/MsgData/64007/40000_3", kSender, bytes);
  EXPECT_TRUE(delivered.messages.empty());
}

// The counter is restored from the sender's own counter node alone, and whatever it holds the
// next message's number follows it: after the last number the numbers start again at 1.
TEST(CSendToPeerLargeDataTest, TheCounterIsTakenFromItsOwnerAndNeverRunsPastItsEnd) {
  constexpr uint16_t kSender = 40000, kOther = 40001;
  const std::string own = "/MsgData/40000/Counter";
  struct Case {
    const char* name;
    std::string path;
    uint16_t writer;
    int32_t count;
    int32_t restored;
    int32_t next;
  };
  const Case cases[] = {
      {"own", own, kSender, 7, 7, 8},
      {"written by another", own, kOther, INT32_MAX, 0, 1},
      {"another's counter", "/MsgData/40001/Counter", kOther, 7, 0, 1},
      {"below zero", own, kSender, -5, 0, 1},
      {"the last number", own, kSender, INT32_MAX, INT32_MAX, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSendToPeerLargeData sender;
    sender.Init(0, kSender, &Delivered::Take, nullptr);
    CounterArrives(sender, c.path, c.writer, c.count);
    EXPECT_EQ(c.restored, sender.GetCounter());
    CTBPduSwstpMsgData pdu(kOther, 100, 0, 0, 0);
    pdu.SetSenderUid(kSender);
    pdu.SetData(std::string(CSendToPeerLargeData::kPeerMessageDataLimit + 1, 'x'));
    EXPECT_EQ(0, sender.SendMsgToPeer(&pdu));
    EXPECT_EQ(c.next, sender.GetCounter());
  }
}

// The sender's counter node and a message's content in every malformed form: the counter taken is
// never below 0 and numbers the next message within its range, and what is handed on holds no more
// than arrived.
TEST(CSendToPeerLargeDataTest, MalformedCountersAndContentsAreReadWithinThem) {
  constexpr uint16_t kSender = 40000, kReceiver = 40001;
  CTBPduSwstpMsgData counter;
  counter.SetParam1(7);
  for (const malformed_records::Form& form : malformed_records::FormsOf(CTBMemArchive::BytesOf(counter))) {
    SCOPED_TRACE(form.name);
    CSendToPeerLargeData sender;
    sender.Init(0, kSender, &Delivered::Take, nullptr);
    Update(sender, 3, 3, "/MsgData/40000/Counter", kSender, form.bytes);
    EXPECT_GE(sender.GetCounter(), 0);
    CTBPduSwstpMsgData pdu(kReceiver, 100, 0, 0, 0);
    pdu.SetSenderUid(kSender);
    pdu.SetData(std::string(CSendToPeerLargeData::kPeerMessageDataLimit + 1, 'x'));
    EXPECT_EQ(0, sender.SendMsgToPeer(&pdu));
    EXPECT_GT(sender.GetCounter(), 0);
  }

  CSendToPeerLargeData receiver;
  Delivered delivered;
  receiver.Init(0, kReceiver, &Delivered::Take, &delivered);
  CTBPduSwstpMsgData message(kReceiver, 100, 0, 0, 0);
  message.SetSenderUid(kSender);
  message.SetData(std::string(4096, 'm'));
  for (const malformed_records::Form& form : malformed_records::FormsOf(CTBMemArchive::BytesOf(message))) {
    SCOPED_TRACE(form.name);
    delivered.messages.clear();
    Arrive(receiver, "/MsgData/40000/40001_1", kSender, form.bytes);
    for (const std::string& line : delivered.messages)
      EXPECT_LE(std::stoul(line.substr(line.find(' ') + 1)), form.bytes.size());
  }
}

// A sender whose data exchange answers the message node's create with the result given, and holds
// the node after it or not; the counter's write it takes.
class WritingSender : public CSendToPeerLargeData {
 public:
  int createResult = 0;
  bool nodeMade = false;
  std::vector<std::string> written;

 protected:
  int WriteNode(uint8_t aDataType, uint8_t, uint8_t, const std::string& aPath, uint32_t, uint32_t, const void*,
                uint32_t) override {
    written.push_back(aPath);
    if (aDataType != 10) return 0;
    if (nodeMade) m_made.insert(aPath);
    return createResult;
  }
  bool NodeExists(const std::string& aPath) const override { return m_made.count(aPath) != 0; }

 private:
  std::set<std::string> m_made;
};

// A message whose node was not made, refused at once (the tree past its bound, say) or found missing
// after the data exchange took the write on its own thread, is reported failed, and no counter is
// written for it; one whose node stands answers the counter's write.
TEST(CSendToPeerLargeDataTest, AMessageWhoseNodeWasNotMadeReportsTheFailure) {
  constexpr uint16_t kSender = 101, kReceiver = 102;
  const struct {
    const char* name;
    int createResult;
    bool nodeMade;
    int result;
    std::vector<std::string> written;
  } cases[] = {
      {"refused", SDEMP_ERROR_PATH_COUNT, false, SDEMP_ERROR_PATH_COUNT, {"/MsgData/101/102_1"}},
      {"taken but not made", 0, false, SDEMP_ERROR_UPDATE_FAILED, {"/MsgData/101/102_1"}},
      {"made", 0, true, 0, {"/MsgData/101/102_1", "/MsgData/101/Counter"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WritingSender sender;
    sender.createResult = c.createResult;
    sender.nodeMade = c.nodeMade;
    // A handle no conference has: only the overridden calls reach a tree.
    sender.Init(7, kSender, &Delivered::Take, nullptr);
    CTBPduSwstpMsgData pdu(kReceiver, 102, 0, 0, 0);
    pdu.SetSenderUid(kSender);
    pdu.SetData(std::string(CSendToPeerLargeData::kPeerMessageDataLimit + 1, 'x'));
    EXPECT_EQ(c.result, sender.SendMsgToPeer(&pdu));
    EXPECT_EQ(c.written, sender.written);
  }
}

}  // namespace
