// The mailbox data file, written by the real engine from prepared store values.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/store/scramble.h"
#include "tests/checking/checking_sandbox.h"
#include "platform/datafile/mailbox_data_reader.h"
#include "tools/datafile/mailbox_data_summary.h"

namespace {

using bf::testing::CheckingSandbox;

// Cuts the record at each TAB, so "a\t\tb\t" gives "a", "" and "b": empty fields are kept, because
// the tests find values by position. Text after the last TAB is not returned; it leaves start
// short of the record's size and fails the expectation. Callers must first strip the "\b\t" marker
// and the closing CR LF.
std::vector<std::string> Fields(std::string_view record) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = record.find('\t', start)) != std::string_view::npos; start = tab + 1)
    fields.emplace_back(record.substr(start, tab - start));
  EXPECT_EQ(start, record.size()) << "every field ends with a TAB";
  return fields;
}

// Each test gets a fresh fixture object with one account, "acc", which the tests address by
// identifier 0. Tests prepare stored values, run the engine's GETMAILBOXDATA and inspect the file
// it leaves.
class MailboxData : public ::testing::Test {
 protected:
  void SetUp() override { box.AddAccount("acc"); }
  // Stores the items in the engine's own list form, in which a final empty item follows the given
  // ones. That item matters for dates, so a test that needs a list without it writes the string
  // directly.
  void List(const char* name, const std::vector<std::u16string>& items) {
    box.WriteString(CheckingSandbox::Account("acc"), name, ostrel::store::JoinList(items));
  }
  // Formats the present local time for comparison with fields the engine fills from the clock. The
  // format must expand to fewer than 32 characters, since the result of strftime is not checked.
  std::string Current(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
  }
  CheckingSandbox box;
};

TEST_F(MailboxData, NoIdentifiersGiveJustTheLineEnd) {
  box.Run({"GETMAILBOXDATA"});
  EXPECT_EQ(box.DataFile(), "\r\n");
}

// The caller would read the old file, or none, as the answer: standard error tells it otherwise.
TEST_F(MailboxData, AFileThatCannotBeReplacedIsTold) {
  const std::string file = box.EngineDir() + "bfdatacache.dat";
  // A directory under the file's name cannot be replaced by a regular file, whatever rights the
  // user running the tests has.
  ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
  const auto result = box.RunFull({"GETMAILBOXDATA", "0"});
  EXPECT_EQ(result.errors, "GETMAILBOXDATA wrote nothing: cannot replace " + file + ": Is a directory.\n");
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(MailboxData, NeverCheckedAccountShowsNowAndNoSlots) {
  box.Run({"GETMAILBOXDATA", "0"});
  const std::string file = box.DataFile();
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(file.substr(0, 2), "\b\t");
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
  // Drops the two marker bytes in front and the two line-end bytes behind, four in all, which
  // leaves just TAB-ended fields.
  const auto fields = Fields(std::string_view(file).substr(2, file.size() - 4));
  ASSERT_EQ(fields.size(), 16u);
  EXPECT_EQ(fields[0], "acc");
  // The file has numbers without leading zeros, while strftime gives "03" for March; the trip
  // through stoi makes it "3".
  EXPECT_EQ(fields[2], std::to_string(std::stoi(Current("%m"))));
  EXPECT_EQ(fields[3], Current("%Y"));
  // After the name and seven date and time fields come size, unread, total, status, status text,
  // permanent error, new items and the slot count. The status text is the one that is empty rather
  // than "0".
  const std::vector<std::string> rest(fields.begin() + 8, fields.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"0", "0", "0", "0", "", "0", "0", "0"}));
}

TEST_F(MailboxData, RecordedMessagesFillColumnsPlusOneEmptySlot) {
  // Dates are stored as days since 30.12.1899 with the time of day as a fraction: 39877 is
  // 5.3.2009, and 14:07 is 847 of the day's 1440 minutes.
  const std::string account = CheckingSandbox::Account("acc");
  // 5.3.2009 14:07:05.7: the second is cut, not rounded.
  box.WriteDateTime(account, "LastUpdate", 39877.0 + (14 * 60 + 7) / 1440.0 + 5.7 / 86400.0);
  box.WriteInteger(account, "MailBoxSize", 5120);
  box.WriteInteger(account, "UnreadCount", 1);
  box.WriteInteger(account, "TotalCount", 2);
  box.WriteInteger(account, "Status", 3);
  box.WriteString(account, "StatusInfo", u"1_4_Mail retrieval error.");
  box.WriteInteger(account, "PermanentError", 1);
  box.WriteInteger(account, "NewItemsCount", 1);
  // The two identifiers here set the slot count: two messages plus the empty slot make 3 in every
  // column, however long the other lists are.
  List("Uid", {u"12", u"9"});
  List("MD5", {u"D1", u"D2"});
  List("MailSubject", {u"Caf\u00e9 \u20ac", u"\u0428 plain"});
  List("MailIsRead", {u"Unread", u"Read"});
  List("MailSenders", {u"Ann (ann@example.org)", u"bob@example.org"});
  List("MailReceivers", {u"me@example.org"});  // shorter than Uid: empty fields for the rest
  List("MailCC", {});
  List("MailSize", {u"100", u"200"});
  List("MailHasAttachments", {u"Attachment", u""});
  List("MailPriority", {u"High", u"Normal"});
  List("MailDate", {u"31.12.2009 23:59", u"1.1.2010 0:30"});
  box.Run({"GETMAILBOXDATA", "0", "5", "0"});
  const std::string file = box.DataFile();
  // The search starts at 2 to pass the record's own marker and stops at the next one, so record
  // holds the first record with its marker. Identifier 0 is requested twice and must therefore
  // appear twice, with a single line end after both.
  const std::string record = file.substr(0, file.find("\b\t", 2));
  ASSERT_EQ(file, record + record + "\r\n");  // the unknown identifier 5 adds nothing

  const auto fields = Fields(std::string_view(record).substr(2));
  const std::vector<std::string> header(fields.begin(), fields.begin() + 16);
  EXPECT_EQ(header, (std::vector<std::string>{"acc", "5", "3", "2009", "14", "7", "5", "PM", "5120", "1", "2", "3",
                                              "1_4_Mail retrieval error.", "1", "1", "3"}));
  ASSERT_EQ(fields.size(), 16u + 16u * 3u);
  // Values lie column by column, not message by message: with three slots, column k begins at 16 +
  // 3 * k, so column 9, the day, is fields 43 to 45.
  auto column = [&](int k) { return std::vector<std::string>(fields.begin() + 16 + 3 * k, fields.begin() + 19 + 3 * k); };
  using Column = std::vector<std::string>;
  EXPECT_EQ(column(0), (Column{"D1", "D2", ""}));
  // The Cyrillic letter has no Windows-1252 code and becomes a question mark; the euro sign has
  // one, 0x80.
  EXPECT_EQ(column(1), (Column{"Caf\xe9 \x80", "? plain", ""}));  // Windows-1252
  EXPECT_EQ(column(2), (Column{"Unread", "Read", ""}));
  EXPECT_EQ(column(3), (Column{"Ann (ann@example.org)", "bob@example.org", ""}));
  EXPECT_EQ(column(4), (Column{"me@example.org", "", ""}));
  EXPECT_EQ(column(5), (Column{"", "", ""}));
  EXPECT_EQ(column(6), (Column{"100", "200", ""}));
  EXPECT_EQ(column(7), (Column{"Attachment", "", ""}));
  EXPECT_EQ(column(8), (Column{"High", "Normal", ""}));
  // The empty item that ends the date list is shown as the present moment, so the last slot
  // carries today's day and year. For hour, minute and AM/PM just the two stored dates are
  // compared.
  const std::string day = std::to_string(std::stoi(Current("%d"))), year = Current("%Y");
  EXPECT_EQ(column(9), (Column{"31", "1", day}));
  EXPECT_EQ(column(11), (Column{"2009", "2010", year}));
  EXPECT_EQ(column(12)[0], "23");
  EXPECT_EQ(column(12)[1], "0");
  EXPECT_EQ(column(13)[0], "59");
  EXPECT_EQ(column(13)[1], "30");
  EXPECT_EQ(column(14), (Column{"0", "0", "0"}));
  EXPECT_EQ(column(15)[0], "PM");
  EXPECT_EQ(column(15)[1], "AM");
}

TEST_F(MailboxData, ViewerReadsWhatEngineWrote) {
  List("Uid", {u"12"});
  List("MailSubject", {u"Caf\u00e9"});
  List("MailSenders", {u"Ann (ann@example.org)"});
  List("MailDate", {u"5.3.2009 14:07"});
  box.Run({"GETMAILBOXDATA", "0", "0"});
  // The reader must undo both the column layout and the character set. One identifier gives two
  // messages per record, the second being the empty slot.
  const auto records = bf::datafile::ReadMailboxData(box.DataFile());
  ASSERT_TRUE(records) << records.message();
  ASSERT_EQ(records->size(), 2u);
  ASSERT_EQ((*records)[0].messages.size(), 2u);
  EXPECT_EQ((*records)[0].messages[0].subject, "Caf\xc3\xa9");  // back in UTF-8
  const std::string summary = bf::tools::DescribeMailboxData(*records, 5);
  EXPECT_NE(summary.find("Mailbox acc"), std::string::npos);
  EXPECT_NE(summary.find("5.3.2009 14:07"), std::string::npos);
  EXPECT_NE(summary.find("Ann (ann@example.org)"), std::string::npos);

}

TEST_F(MailboxData, InvalidStoredDateShowsDateTimeZero) {
  List("Uid", {u"1"});
  // Neither the day nor the hour exists. Such a text yields the zero of the date scale, 30.12.1899
  // at 0:00, rather than empty fields or the present time.
  List("MailDate", {u"31.2.2009 25:00"});
  box.Run({"GETMAILBOXDATA", "0"});
  const std::string file = box.DataFile();
  const auto fields = Fields(std::string_view(file).substr(2, file.size() - 4));
  ASSERT_EQ(fields.size(), 16u + 16u * 2u);
  // Two slots per column: day, month, year and hour of the first slot.
  EXPECT_EQ(std::vector<std::string>({fields[16 + 18], fields[16 + 20], fields[16 + 22], fields[16 + 24]}),
            (std::vector<std::string>{"30", "12", "1899", "0"}));
}

TEST_F(MailboxData, DateColumnsShowStoredDateNowForEmptyItemAndNothingBeyondTheList) {
  List("Uid", {u"1", u"2"});
  box.WriteString(CheckingSandbox::Account("acc"), "MailDate", u"5.3.2009 14:07");  // one item only
  box.Run({"GETMAILBOXDATA", "0"});
  const std::string file = box.DataFile();
  const auto fields = Fields(std::string_view(file).substr(2, file.size() - 4));
  ASSERT_EQ(fields.size(), 16u + 16u * 3u);
  auto column = [&](int k) { return std::vector<std::string>(fields.begin() + 16 + 3 * k, fields.begin() + 19 + 3 * k); };
  using Column = std::vector<std::string>;
  // Three slots face a list of one item, so the second and third are beyond its end and stay
  // empty.
  EXPECT_EQ(column(9), (Column{"5", "", ""}));
  EXPECT_EQ(column(10), (Column{"3", "", ""}));
  EXPECT_EQ(column(15), (Column{"PM", "", ""}));

  List("MailDate", {u"5.3.2009 14:07"});  // the stored item and the final empty one
  box.Run({"GETMAILBOXDATA", "0"});
  const std::string again = box.DataFile();
  const auto withNow = Fields(std::string_view(again).substr(2, again.size() - 4));
  ASSERT_EQ(withNow.size(), fields.size());
  // Column 11 is the year. Its second slot now meets the empty item and shows the present year,
  // while the third is still beyond the list.
  EXPECT_EQ(withNow[16 + 3 * 11 + 1], Current("%Y"));
  EXPECT_EQ(withNow[16 + 3 * 11 + 2], "");
}

TEST_F(MailboxData, ListedKeyWithoutAddressIsNoAccount) {
  box.Run({"GETID", "empty"});  // leaves an empty key, whose missing Identifier would read as 0
  box.Run({"GETMAILBOXDATA", "0"});
  // Identifier 0 must still lead to "acc" and not to the empty key. Once "acc" is removed, the
  // empty key alone must produce no record.
  EXPECT_EQ(box.DataFile().substr(0, 6), "\b\tacc\t");
  box.Run({"REMOVESERVER", "acc"});
  box.Run({"GETMAILBOXDATA", "0"});
  EXPECT_EQ(box.DataFile(), "\r\n");
}

}  // namespace

// One malformed file for the reader: name labels the case in a failure, and reason must occur in
// the error message, so a refusal on other grounds does not pass.
struct BrokenLayout {
  const char* name;
  std::string bytes;
  const char* reason;  // a part of the message
};

TEST(MailboxDataReader, RefusesWhatTheEngineNeverWrites) {
  // A complete header of 16 fields whose last, the slot count, is 0. Cutting its final two
  // characters, "0\t", lets the cases below put another count in its place.
  const std::string header = "\b\tacc\t1\t2\t2027\t9\t5\t0\tAM\t10\t1\t2\t0\t\t0\t0\t0\t";
  // One slot needs one field in each of the 16 columns; 16 bare TABs supply them, all empty.
  const std::string oneSlot = header.substr(0, header.size() - 2) + "1\t" + std::string(16, '\t');
  const BrokenLayout cases[] = {
      {"no line end", "\b\tacc\t", "CR LF"},
      {"text before the first record", "acc\t\r\n", "does not start with a record"},
      {"header cut short", "\b\tacc\t1\t\r\n", "fewer than its header needs"},
      {"slot count not a number", header.substr(0, header.size() - 2) + "x\t\r\n", "is not a number"},
      {"slot count beyond the fields", header.substr(0, header.size() - 2) + "9\t\r\n", "fields for 9 slots"},
      {"one field too many", oneSlot + "extra\t\r\n", "fields for 1 slots"},
  };
  for (const BrokenLayout& broken : cases) {
    SCOPED_TRACE(broken.name);
    const auto records = bf::datafile::ReadMailboxData(broken.bytes);
    ASSERT_FALSE(records);
    EXPECT_NE(records.message().find(broken.reason), std::string::npos) << records.message();
  }
  // The unspoiled record is accepted, which shows that the cases above fail through their changes
  // and not through the layout they share.
  const auto good = bf::datafile::ReadMailboxData(oneSlot + "\r\n");
  ASSERT_TRUE(good) << good.message();
  EXPECT_EQ((*good)[0].messages.size(), 1u);
}

TEST(MailboxDataReader, FileOverTheLimitIsRefusedUnread) {
  const std::string path = ::testing::TempDir() + "/oversized-bfdatacache.dat";
  {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // A sparse file: the size is what counts, no disk is spent.
    ASSERT_EQ(ftruncate(fileno(file), static_cast<off_t>(bf::datafile::kMaxDataFileBytes + 1)), 0);
    std::fclose(file);
  }
  // One byte over the limit is the smallest size to be refused. The message must name the size and
  // the path, not a layout error that the file's zero bytes would cause if parsed.
  const auto records = bf::datafile::ReadMailboxDataFile(path);
  ASSERT_FALSE(records);
  EXPECT_NE(records.message().find("larger than 64 MiB"), std::string::npos) << records.message();
  EXPECT_NE(records.message().find(path), std::string::npos);
  std::remove(path.c_str());
}
