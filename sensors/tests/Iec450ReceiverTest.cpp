// The IEC 61162-450 datagram receiver: header, lines, acceptance rules, tag
// groups, counters, the available-data table, the rejected-line log, the
// capture filter and the limits on what input can make it keep.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sensors/T450Receiver.h"
#include "sensors/TransmissionGroups.h"
#include "sensors/tests/Iec450TestSupport.h"

namespace kovren::iec450 {
namespace {

using testing::Datagram;
using testing::Sentence;
using testing::Tag;
using testing::Tagged;

// Port on which Feed delivers unless a test names another. It is a valid transmission group: the
// capture filter test pairs 60004 with the address 239.192.0.4.
constexpr int32_t kNav = 60004;

// GoogleTest builds a new fixture for each TEST_F, so counters, queues, pending groups and logs
// never carry over between tests. Datagram text enters through Feed; results come back through
// Counters, Drain and Rejected, and the last two consume what they return.
class ReceiverTest : public ::testing::Test {
 protected:
  // `lost` is the number of datagrams reported as lost before this one, and `checksumError` marks
  // this one as damaged. Both default to the undisturbed case, so a test passes them just to
  // provoke the matching counter.
  void Feed(const std::string& payload, int32_t port = kNav, int32_t lost = 0, bool checksumError = false) {
    testing::ParseText(rx, payload, port, lost, checksumError, &added);
  }
  // Returns a copy of the running totals. Reading does not reset them, so a test that feeds twice
  // expects sums: one ignored datagram and then another give 2.
  error_counters Counters() const {
    error_counters c;
    rx.GetCounters(c);
    return c;
  }
  // Every counter but the listed ones is 0.
  void ExpectOnly(std::initializer_list<std::pair<int, int32_t>> want) {
    const error_counters c = Counters();
    error_counters expected;
    // Relies on a default-constructed error_counters being all zero; the pairs then overwrite
    // their own index.
    for (auto [i, v] : want) expected[i] = v;
    // Compares the whole range, so a fault that is also counted in a second, unlisted counter
    // fails the test.
    for (int i = 0; i < kErrorCounterCount; ++i) EXPECT_EQ(c[i], expected[i]) << "counter " << i;
  }
  // Empties the queue through single reads, so QueueHasData is false afterwards and a second Drain
  // returns what arrived since. The 100-byte buffer has room for the longest accepted line, 80
  // characters plus CR LF.
  std::vector<std::string> Drain(int queue) {
    std::vector<std::string> out;
    char buffer[100];
    // `size` carries the capacity in and the length out. The loop must set it back before each
    // read, or a short sentence would shrink the capacity offered for the next one.
    int32_t size = sizeof buffer, formatter = 0;
    while (size = sizeof buffer, rx.ReadQueueSentence(queue, formatter, buffer, size)) out.emplace_back(buffer, size);
    return out;
  }
  // Pops the log empty, oldest record first. A later call therefore returns just the records added
  // in between, which the abandoned-group test uses to check its second step alone.
  std::vector<nmea_rejected> Rejected() {
    std::vector<nmea_rejected> out;
    nmea_rejected r;
    while (rx.PopRejected(r)) out.push_back(r);
    return out;
  }

  T450Receiver rx;
  // Starts false, so a true seen after Feed was written while parsing.
  bool added = false;
};

// Builds one tagged line without CR LF; Datagram or the test itself supplies the line end.
std::string Hdt(const std::string& tag, const std::string& value = "123.4") {
  return Tagged(tag, "$HEHDT," + value + ",T");
}
// The same sentence as a queue hands it out: tag block gone, CR LF present. Comparing it with Hdt
// input shows that queues store the sentence and not the tagged line.
std::string HdtText(const std::string& value = "123.4") { return Sentence("$HEHDT," + value + ",T") + "\r\n"; }

TEST_F(ReceiverTest, Queues) {
  EXPECT_FALSE(rx.AddQueue(60000, "GP0001"));
  // Five characters; the source ids accepted in these tests have six.
  EXPECT_FALSE(rx.AddQueue(kNav, "GP001"));
  EXPECT_FALSE(rx.AddQueue(kNav, nullptr));
  EXPECT_TRUE(rx.AddQueue(70000, "GP0001"));  // no upper bound here
  EXPECT_EQ(rx.QueueCount(), 1);
  EXPECT_FALSE(rx.QueueHasData(-1));
  EXPECT_FALSE(rx.QueueHasData(1));
  char buffer[1023];
  // 77 differs from the buffer's capacity, so a write to `size` by the refused call would show.
  int size = 77;
  EXPECT_FALSE(rx.ReadQueue(1, buffer, size));
  EXPECT_EQ(size, 77);  // out of range leaves size alone
  // Returns true while there is a queue to remove and false once the list is empty.
  EXPECT_TRUE(rx.ClearQueues());
  EXPECT_FALSE(rx.ClearQueues());

  // Every added queue empties all queues.
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0001"));
  // Queue 0 must hold a sentence first, or its emptiness after the next AddQueue would prove
  // nothing. Tests that need several queues add them all before feeding.
  Feed(Datagram({Hdt("s:HE0001,n:1")}));
  EXPECT_TRUE(rx.QueueHasData(0));
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0002"));
  EXPECT_FALSE(rx.QueueHasData(0));
}

TEST_F(ReceiverTest, AcceptedSentenceReachesItsQueue) {
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0001"));
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0002"));
  // Queue indices follow the order of the AddQueue calls, so HE0002 is queue 1 and queue 0 has to
  // stay empty.
  Feed(Datagram({Hdt("s:HE0002,n:1")}));
  EXPECT_FALSE(rx.QueueHasData(0));
  EXPECT_EQ(Drain(1), std::vector<std::string>{HdtText()});
  ExpectOnly({{kNoErrorForwarded, 1}});
  // Through the sentence input's interface: joined sentences.
  Feed(Datagram({Hdt("s:HE0002,n:2", "1.0"), Tagged("s:HE0002,n:3", "$HEROT,3.5,A")}));
  char buffer[1023];
  int size = 1023;
  ASSERT_TRUE(rx.ReadQueue(1, buffer, size));
  // HDT and ROT are both state sentences of different formatters.
  EXPECT_EQ(std::string(buffer, size), HdtText("1.0") + Sentence("$HEROT,3.5,A") + "\r\n");
}

TEST_F(ReceiverTest, HeaderAndChecksumErrors) {
  // Logging has to run before the first faulty datagram arrives for that datagram to be found in
  // the log.
  rx.StartRejectedLog();
  Feed("UdPbC");  // 5 bytes
  // The sixth byte is 'x' where the header needs a zero byte. The line behind it is good, so the
  // header alone causes the rejection.
  Feed(std::string("UdPbCx", 6) + Hdt("s:HE0001,n:1") + "\r\n");
  // The explicit length 6 keeps the closing zero byte, which a plain string conversion would cut
  // off. The header is therefore valid and adds no header error, while the lost count of 3 is
  // added to the overflow counter in full.
  Feed(std::string("UdPbC\0", 6), kNav, 3);  // nothing after the header
  ExpectOnly({{kUdpHeaderError, 2}, {kUdpInputBufferOverflow, 3}});
  const std::string payload = Datagram({Hdt("s:HE0001,n:1")});
  Feed(payload, kNav, 0, true);
  EXPECT_EQ(Counters()[kUdpChecksumError], 1);
  const auto rejected = Rejected();
  // Two header errors and the checksum error make 3 records; the bare but valid header left none.
  ASSERT_EQ(rejected.size(), 3u);
  EXPECT_EQ(rejected[0].statusCode, 3);
  EXPECT_EQ(rejected[0].text, "UdPbC");
  EXPECT_EQ(rejected[2].statusCode, 4);
  EXPECT_EQ(rejected[2].text, payload);  // the whole payload
  EXPECT_EQ(rejected[2].port, kNav);
  EXPECT_TRUE(added);
  // A null payload counts nothing, nor does a text of line ends only.
  rx.ResetCounters();
  // Passes a lost count of 5 as well, so the check below also shows that this count is not taken
  // over when the payload is null.
  rx.ParseDatagram(kNav, nullptr, 0, 5, false, nullptr);
  Feed(Datagram({}) + "\r\n\r\n");
  ExpectOnly({});
}

TEST_F(ReceiverTest, LinesOfSourcesWithoutQueueAreNotTested) {
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0001"));
  // The sentence is broken on purpose. A count in kNmeaChecksumError would reveal that the line
  // had been tested although no queue wants its source.
  Feed(Datagram({Tag("s:XX0001,n:1") + "$HEHDT,bad*00"}));
  ExpectOnly({{kNoErrorIgnored, 1}});
  // Tag block errors are counted whatever the source.
  Feed(Datagram({"\\s:XX0001,n:1*00\\" + Sentence("$HEHDT,1.0,T")}));
  ExpectOnly({{kNoErrorIgnored, 2}, {kTagChecksumError, 1}});
}

TEST_F(ReceiverTest, OneForwardedLineMakesTheDatagramForwarded) {
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0001"));
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0002"));
  rx.StartRejectedLog();
  // HE0002 has a queue, so this line is tested and counted, unlike the bad line of an unknown
  // source in the test above.
  const std::string bad = Tag("s:HE0002,n:2") + "$HEHDT,bad*00";
  Feed(Datagram({Hdt("s:HE0001,n:1"), bad}));
  ExpectOnly({{kNoErrorForwarded, 1}, {kNmeaChecksumError, 1}});
  const auto rejected = Rejected();
  ASSERT_EQ(rejected.size(), 1u);
  EXPECT_EQ(rejected[0].text, bad);  // the line as received
  EXPECT_EQ(rejected[0].statusCode, 11);
}

TEST_F(ReceiverTest, TagBlocksOnlyFailTheSentenceCheck) {
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0001"));
  Feed(Datagram({Tag("s:HE0001,n:1")}));
  // The forwarded counter follows whether the datagram holds a line from a source with a queue,
  // not whether a sentence reached that queue: here the line fails and the count is still 1.
  ExpectOnly({{kNoErrorForwarded, 1}, {kNmeaSyntaxError, 1}});
}

TEST_F(ReceiverTest, MissingLineCountOrSourceIsAContentError) {
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0001"));
  rx.BeginMonitorAll();  // so the source-less line is tested too
  rx.StartRejectedLog();
  // The first line lacks n: and the second lacks s:, each giving one content error.
  Feed(Datagram({Hdt("s:HE0001"), Hdt("n:1")}));
  ExpectOnly({{kNoErrorForwarded, 1}, {kTagContentError, 2}});
  const auto rejected = Rejected();
  ASSERT_EQ(rejected.size(), 2u);
  EXPECT_EQ(rejected[0].statusCode, 9);
  EXPECT_FALSE(rx.QueueHasData(0));
}

TEST_F(ReceiverTest, OtherDestinationsAreIgnoredSilently) {
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0001"));
  Feed(Datagram({Hdt("s:HE0001,n:1,d:EI0001")}));
  // The line is dropped without an error or a log-worthy count, and the datagram still counts as
  // forwarded.
  ExpectOnly({{kNoErrorForwarded, 1}});
  EXPECT_FALSE(rx.QueueHasData(0));
  Feed(Datagram({Hdt("s:HE0001,n:1,d:EI9999")}));  // addressed to this system
  EXPECT_TRUE(rx.QueueHasData(0));
  // Clears the sentence just delivered; otherwise the next QueueHasData would be true whatever the
  // flag did.
  Drain(0);
  rx.acceptOtherDestinations = true;
  Feed(Datagram({Hdt("s:HE0001,n:1,d:EI0001")}));
  EXPECT_TRUE(rx.QueueHasData(0));
  rx.SetOwnSourceId("EI0001");
  EXPECT_STREQ(rx.OwnSourceId(), "EI0001");
}

TEST_F(ReceiverTest, MultiSentenceNumberingAgainstTheGroup) {
  ASSERT_TRUE(rx.AddQueue(60002, "AI0001"));
  // The sentence says it is part 1 of 2, while the tag group 1-1-7 announces a single line. That
  // contradiction is the content error expected below; without a g: field the same sentence
  // passes.
  const std::string vdm = "!AIVDM,2,1,3,A,13aEOK?P00PD2wVMdLDRhgvL289?,0";
  Feed(Datagram({Tagged("s:AI0001,n:1,g:1-1-7", vdm)}), 60002);
  ExpectOnly({{kNoErrorForwarded, 1}, {kTagContentError, 1}});
  Feed(Datagram({Tagged("s:AI0001,n:2", vdm)}), 60002);
  EXPECT_EQ(Drain(0).size(), 1u);
  // Without ungrouped multi-sentence messages a VDM needs its group.
  rx.allowUngroupedMultiSentence = false;
  // Even a VDM numbered 1 of 1 is refused here, so the demand for a group does not depend on the
  // total.
  Feed(Datagram({Tagged("s:AI0001,n:3", "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0")}), 60002);
  EXPECT_EQ(Counters()[kTagContentError], 2);
  // With a group of one the same sentence is accepted: the error count stays at 2 and one sentence
  // arrives.
  Feed(Datagram({Tagged("s:AI0001,n:4,g:1-1-8", "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0")}), 60002);
  EXPECT_EQ(Counters()[kTagContentError], 2);
  EXPECT_EQ(Drain(0).size(), 1u);
}

TEST_F(ReceiverTest, GroupIsForwardedWhenComplete) {
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0001"));
  ASSERT_TRUE(rx.AddQueue(kNav, "HE0001"));  // both queues get every line
  // Lines arrive in the order 2, 3, 1, so nothing may reach a queue until the third datagram
  // closes the gap.
  Feed(Datagram({Hdt("s:HE0001,n:1,g:2-3-5", "2.0")}));
  Feed(Datagram({Hdt("s:HE0001,n:2,g:3-3-5", "3.0")}));
  EXPECT_FALSE(rx.QueueHasData(0));
  EXPECT_EQ(rx.PendingGroupCount(), 1u);
  Feed(Datagram({Hdt("s:HE0001,n:3,g:1-3-5", "1.0")}));
  EXPECT_EQ(rx.PendingGroupCount(), 0u);
  // Pushed in g: order, each HDT replaces the one before: the queue ends
  // with the group's last line, in both queues.
  EXPECT_EQ(Drain(0), std::vector<std::string>{HdtText("3.0")});
  EXPECT_EQ(Drain(1), std::vector<std::string>{HdtText("3.0")});
  // One count per datagram, including the two whose lines were still waiting in the pending group.
  ExpectOnly({{kNoErrorForwarded, 3}});
}

TEST_F(ReceiverTest, GroupOrderWithNonStateSentences) {
  ASSERT_TRUE(rx.AddQueue(kNav, "GP0001"));
  // The fixed "0" before the number keeps the two-digit fields valid for n from 1 to 9.
  auto txt = [](int n) { return Sentence("$GPTXT,03,0" + std::to_string(n) + ",01,PART " + std::to_string(n)); };
  // TXT is used because its sentences do not replace each other in a queue, so the order of output
  // becomes visible. Arrival 2, 3, 1 has to come out as 1, 2, 3.
  for (int n : {2, 3, 1})
    Feed(Datagram({Tag("s:GP0001,n:" + std::to_string(n) + ",g:" + std::to_string(n) + "-3-9") + txt(n)}));
  EXPECT_EQ(Drain(0), (std::vector<std::string>{txt(1) + "\r\n", txt(2) + "\r\n", txt(3) + "\r\n"}));
}

TEST_F(ReceiverTest, DuplicateLinesWaitForTheMissingOne) {
  ASSERT_TRUE(rx.AddQueue(kNav, "GP0001"));
  auto line = [](int n) {
    return Tag("s:GP0001,n:1,g:" + std::to_string(n) + "-3-9") + Sentence("$GPTXT,03,0" + std::to_string(n) + ",01,X");
  };
  // Three lines have arrived for a group of three, yet number 3 is absent. Completion therefore
  // depends on distinct line numbers and not on how many lines came in.
  Feed(Datagram({line(1), line(1), line(2)}));
  EXPECT_EQ(rx.PendingGroupCount(), 1u);
  EXPECT_FALSE(rx.QueueHasData(0));
  Feed(Datagram({line(3)}));
  EXPECT_EQ(Drain(0).size(), 3u);  // one of each number
}

TEST_F(ReceiverTest, AnotherGroupAbandonsThePendingOne) {
  ASSERT_TRUE(rx.AddQueue(kNav, "GP0001"));
  rx.StartRejectedLog();
  const std::string l1 = Tag("s:GP0001,n:1,g:1-3-9") + Sentence("$GPTXT,03,01,01,A");
  const std::string l2 = Tag("s:GP0001,n:2,g:2-3-9") + Sentence("$GPTXT,03,02,01,B");
  const std::string other = Tag("s:GP0001,n:3,g:1-2-10") + Sentence("$GPTXT,02,01,02,C");
  Feed(Datagram({l1, l2}));
  Feed(Datagram({other}));
  // Counted per abandoned line: the group held two lines, so the counter rises by 2.
  EXPECT_EQ(Counters()[kTagContentError], 2);
  auto rejected = Rejected();
  ASSERT_EQ(rejected.size(), 2u);
  EXPECT_EQ(rejected[0].text, l1);
  EXPECT_EQ(rejected[1].text, l2);
  EXPECT_EQ(rejected[0].statusCode, 13);
  EXPECT_EQ(rx.PendingGroupCount(), 1u);  // the new group, started by the new line
  // A line without g: abandons that group too, and is itself forwarded.
  Feed(Datagram({Tagged("s:GP0001,n:4", "$GPTXT,01,01,,D")}));
  EXPECT_EQ(Counters()[kTagContentError], 3);
  rejected = Rejected();
  ASSERT_EQ(rejected.size(), 1u);
  EXPECT_EQ(rejected[0].text, other);
  EXPECT_EQ(rx.PendingGroupCount(), 0u);
  EXPECT_EQ(Drain(0).size(), 1u);
}

TEST_F(ReceiverTest, GroupOfOneIsForwardedDirectly) {
  ASSERT_TRUE(rx.AddQueue(kNav, "GP0001"));
  Feed(Datagram({Tagged("s:GP0001,n:1,g:1-1-3", "$GPTXT,01,01,,A")}));
  EXPECT_EQ(rx.PendingGroupCount(), 0u);
  EXPECT_EQ(Drain(0).size(), 1u);
}

TEST_F(ReceiverTest, FullQueuesCountEachRefusal) {
  ASSERT_TRUE(rx.AddQueue(kNav, "GP0001"));
  ASSERT_TRUE(rx.AddQueue(kNav, "GP0001"));
  // TXT again, since a state sentence would replace its predecessor and the queue would never
  // fill. 1023 sentences fit into each queue.
  for (int i = 0; i < 1023; ++i) Feed(Datagram({Tagged("s:GP0001,n:1", "$GPTXT,01,01,,A")}));
  EXPECT_EQ(Counters()[kOutputBufferOverflow], 0);
  Feed(Datagram({Tagged("s:GP0001,n:1", "$GPTXT,01,01,,A")}));
  // Both queues refuse the 1024th sentence, which makes 2 counts for one line.
  EXPECT_EQ(Counters()[kOutputBufferOverflow], 2);
}

TEST_F(ReceiverTest, AvailableDataKeepsTheNewestLinePerStream) {
  ASSERT_TRUE(rx.AddQueue(kNav, "GP0001"));
  // Starts with three entries so that the check below can tell an emptied list from an untouched
  // one.
  std::vector<nmea_message> list(3);
  rx.GetAvailableData(list);
  EXPECT_TRUE(list.empty());  // empty table, emptied list

  const std::string gga = "$GPGGA,,,,,,0,,,,,,,,";
  Feed(Datagram({Tagged("s:GP0001,n:1", gga)}));
  rx.GetAvailableData(list);
  EXPECT_TRUE(list.empty());  // only while monitoring everything

  // Five lines follow but give four entries: port, source and sentence address together identify a
  // stream, and n:5 shares all three with n:1.
  rx.BeginMonitorAll();
  Feed(Datagram({Tagged("s:GP0001,n:1", gga)}), 60004);
  Feed(Datagram({Tagged("s:GP0001,n:2", gga)}), 60003);  // same stream on another port
  Feed(Datagram({Tagged("s:GP0001,n:3", "$GNGGA,,,,,,0,,,,,,,,")}), 60004);
  Feed(Datagram({Tagged("s:XX0009,n:4", gga)}), 60004);  // a source without queue is recorded too
  Feed(Datagram({Tagged("s:GP0001,n:5", gga)}), 60004);  // replaces n:1
  rx.GetAvailableData(list);
  ASSERT_EQ(list.size(), 4u);
  // Key order: "60003GP0001GPGGA", "60004GP0001GNGGA", "60004GP0001GPGGA", "60004XX0009GPGGA".
  EXPECT_EQ(list[0].port, 60003);
  EXPECT_STREQ(list[1].sentence.talker, "GN");
  EXPECT_EQ(list[2].tag.lineCount, 5);
  EXPECT_STREQ(list[3].tag.source, "XX0009");
  EXPECT_EQ(std::string(list[2].text), Sentence(gga));  // without CR LF
  rx.ClearAvailableData();
  rx.GetAvailableData(list);
  EXPECT_TRUE(list.empty());
}

TEST_F(ReceiverTest, RejectedLogStartsEmptyAfterAStop) {
  rx.StartRejectedLog();
  Feed("UdPb");
  rx.StopRejectedLog();
  rx.StartRejectedLog();
  nmea_rejected r;
  // The marker text shows that a failed pop leaves the caller's record as it was.
  r.text = "keep";
  EXPECT_FALSE(rx.PopRejected(r));
  EXPECT_EQ(r.text, "keep");
}

TEST_F(ReceiverTest, CaptureFilter) {
  EXPECT_EQ(rx.BuildCaptureFilter(false), "");
  const std::string all = rx.BuildCaptureFilter(true);
  // rfind with position 0 can match at the start of the text only, so this tests a prefix.
  EXPECT_EQ(all.rfind("ip and udp and ( ( dst port 60001 and dst host 239.192.0.1 ) or ", 0), 0u);
  EXPECT_NE(all.find("or ( dst port 60016 and dst host 239.192.0.16 ) )"), std::string::npos);
  rx.BeginMonitorAll();
  EXPECT_EQ(rx.BuildCaptureFilter(false), all);
  rx.EndMonitorAll();

  // Added out of order and with 60004 twice: the filter has to list ports in ascending order with
  // one term for each.
  ASSERT_TRUE(rx.AddQueue(60007, "ZA0001"));
  ASSERT_TRUE(rx.AddQueue(60004, "GP0001"));
  ASSERT_TRUE(rx.AddQueue(60004, "GP0002"));
  EXPECT_EQ(rx.BuildCaptureFilter(false),
            "ip and udp and ( ( dst port 60004 and dst host 239.192.0.4 ) or "
            "( dst port 60007 and dst host 239.192.0.7 ) )");

  // A port that is no transmission group is left out and named, not
  // allowed to empty the whole filter.
  ASSERT_TRUE(rx.AddQueue(60020, "GP0003"));
  std::vector<int32_t> skipped;
  EXPECT_EQ(rx.BuildCaptureFilter(false, &skipped),
            "ip and udp and ( ( dst port 60004 and dst host 239.192.0.4 ) or "
            "( dst port 60007 and dst host 239.192.0.7 ) )");
  EXPECT_EQ(skipped, std::vector<int32_t>{60020});
  rx.ClearQueues();
  ASSERT_TRUE(rx.AddQueue(60020, "GP0003"));
  // With no usable port left the result is the empty text, the same as with no queues.
  EXPECT_EQ(rx.BuildCaptureFilter(false), "");
}

TEST(TransmissionGroups, NamesAndAddresses) {
  // Numbers without a group give an empty name. That includes 999, although PortKeyText gives it a
  // key of its own.
  const std::pair<int, const char*> names[] = {{60001, "MISC"}, {60005, "VDRD"}, {60016, "USR8"},
                                               {999, ""},        {60017, ""},      {0, ""}};
  for (auto [port, name] : names) EXPECT_EQ(GroupNameOfPort(port), name) << "port " << port;
  // The last part of the address is the port minus 60000: 60016 gives 16. 60000 itself is no group
  // and gives an empty text.
  EXPECT_EQ(GroupAddressOfPort(60016), "239.192.0.16");
  EXPECT_EQ(GroupAddressOfPort(60000), "");
}

TEST_F(ReceiverTest, PendingGroupsAreBounded) {
  // Sources that start groups and never finish them: the oldest pending
  // group is abandoned (and counted) once the limit is reached.
  for (size_t i = 0; i <= T450Receiver::kMaxPendingGroups; ++i) {
    char id[7];
    // Six characters and the closing zero fill `id` exactly; this holds while i stays below 10000.
    std::snprintf(id, sizeof id, "GP%04zu", i);
    ASSERT_TRUE(rx.AddQueue(kNav, id));
  }
  for (size_t i = 0; i <= T450Receiver::kMaxPendingGroups; ++i) {
    char tag[40];
    std::snprintf(tag, sizeof tag, "s:GP%04zu,n:1,g:1-2-1", i);
    Feed(Datagram({Tagged(tag, "$GPTXT,02,01,01,A")}));
  }
  EXPECT_EQ(rx.PendingGroupCount(), T450Receiver::kMaxPendingGroups);
  EXPECT_EQ(Counters()[kTagContentError], 1);
  // The abandoned one was the first opened: its second line starts anew.
  Feed(Datagram({Tagged("s:GP0000,n:2,g:2-2-1", "$GPTXT,02,02,01,B")}));
  EXPECT_FALSE(rx.QueueHasData(0));
}

TEST_F(ReceiverTest, GroupLinesAreBounded) {
  ASSERT_TRUE(rx.AddQueue(kNav, "GP0001"));
  // The announced total is far above the limit, so the group cannot complete. The line that
  // reaches the limit drops the group whole, itself included, leaving no pending group and one
  // count per line.
  for (size_t i = 1; i <= T450Receiver::kMaxGroupLines; ++i)
    Feed(Datagram({Tagged("s:GP0001,n:1,g:" + std::to_string(i) + "-9999999-4", "$GPTXT,01,01,,A")}));
  EXPECT_EQ(rx.PendingGroupCount(), 0u);
  EXPECT_EQ(Counters()[kTagContentError], static_cast<int32_t>(T450Receiver::kMaxGroupLines));
}

TEST_F(ReceiverTest, PendingLinesAreBoundedOverAllGroups) {
  // Five sources, each holding a long unfinished group: beyond the limit
  // on all pending lines the oldest group goes, whole.
  for (int s = 0; s < 5; ++s) ASSERT_TRUE(rx.AddQueue(kNav, ("GP000" + std::to_string(s)).c_str()));
  const size_t perGroup = 1000;  // below the limit per group; five of them above the limit in all
  // Pins the arithmetic the test depends on: four groups of 1000 fit and five do not. A changed
  // limit stops the build here instead of giving a puzzling failure; the literals must follow
  // perGroup.
  static_assert(5 * 1000 > T450Receiver::kMaxPendingLines && 4 * 1000 <= T450Receiver::kMaxPendingLines);
  for (int s = 0; s < 5; ++s)
    for (size_t i = 1; i <= perGroup; ++i)
      Feed(Datagram({Tagged("s:GP000" + std::to_string(s) + ",n:1,g:" + std::to_string(i) + "-9999-4",
                            "$GPTXT,01,01,,A")}));
  EXPECT_EQ(rx.PendingGroupCount(), 4u);
  EXPECT_EQ(Counters()[kTagContentError], static_cast<int32_t>(perGroup));
}

TEST_F(ReceiverTest, RejectedLogIsBounded) {
  rx.StartRejectedLog();
  // Each text lacks a valid header and so yields one record. Ten too many push out bad0 to bad9.
  for (size_t i = 0; i < T450Receiver::kMaxRejectedRecords + 10; ++i) Feed("bad" + std::to_string(i));
  EXPECT_EQ(rx.RejectedDropped(), 10u);
  nmea_rejected r;
  ASSERT_TRUE(rx.PopRejected(r));
  EXPECT_EQ(r.text, "bad10");  // the oldest ones went
}

TEST_F(ReceiverTest, AvailableDataIsBounded) {
  rx.BeginMonitorAll();
  for (size_t i = 0; i < T450Receiver::kMaxAvailableData + 5; ++i) {
    char tag[40];
    // Keeps every stream distinct beyond 10000: the remainder goes into the source and the
    // quotient into the address. For example, i = 10003 gives GP0003 with $PKVR1, while i = 3
    // gives GP0003 with $PKVR0.
    std::snprintf(tag, sizeof tag, "s:GP%04zu,n:1", i % 10000);
    Feed(Datagram({Tagged(tag, "$PKVR" + std::to_string(i / 10000))}));
  }
  std::vector<nmea_message> list;
  rx.GetAvailableData(list);
  EXPECT_EQ(list.size(), T450Receiver::kMaxAvailableData);
}

}  // namespace
}  // namespace kovren::iec450
