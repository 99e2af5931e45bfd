// The parts of the mail actions that need no server: finding a message by digest, editing the
// stored lists, the preview text and the attachment names.
#include <gtest/gtest.h>

#include <set>

#include "engine/accounts/account_records.h"
#include "engine/actions/action_support.h"
#include "engine/actions/attachment_names.h"
#include "engine/actions/cached_message_edit.h"
#include "engine/actions/message_download.h"
#include "engine/actions/message_lookup.h"
#include "engine/actions/preview_text.h"
#include "platform/text/utf.h"

namespace {

using namespace ostrel::actions;
using bf::mail::FlattenedMessage;
using bf::mail::MessagePart;
using ostrel::checking::CachedMessageLists;
using Texts = std::vector<std::u16string>;

constexpr std::u16string_view kImap = ostrel::accounts::kProtocolImap;
constexpr std::u16string_view kPop3 = ostrel::accounts::kProtocolPop3;

// The two lists are parallel: the slot where the digest is found selects the Uid.
TEST(UidByDigest, TakesLastMatchingSlotAndNeverTheFinalEmptyItem) {
  const Texts md5{u"AAA", u"BBB", u"AAA", u""};
  const Texts uids{u"7", u"8", u"9", u""};
  // "AAA" stands in slots 0 and 2, and the later slot wins, giving "9" and not "7".
  EXPECT_EQ(UidByDigestIn(md5, uids, u"AAA"), u"9");
  EXPECT_EQ(UidByDigestIn(md5, uids, u"BBB"), u"8");
  EXPECT_EQ(UidByDigestIn(md5, uids, u"aaa"), u"");  // exact: digests are upper case
  EXPECT_EQ(UidByDigestIn(md5, uids, u"CCC"), u"");
  EXPECT_EQ(UidByDigestIn(md5, uids, u""), u"");
  // "BBB" is in slot 1 but the Uid list ends at slot 0, so the result must be empty instead of a
  // read past the end.
  EXPECT_EQ(UidByDigestIn({u"AAA", u"BBB"}, {u"7"}, u"BBB"), u"");  // Uid list shorter
}

TEST(FindUidIndex, ImapExactPop3ByUniqueId) {
  const Texts imap{u"12", u"5", u"12", u""};
  EXPECT_EQ(FindUidIndex(imap, u"12", kImap), 2);
  // "1" begins "12" but is not equal to it, so a prefix is no match.
  EXPECT_EQ(FindUidIndex(imap, u"1", kImap), -1);
  const Texts pop3{u"3 uid-c", u"2 uid-b", u"1 uid-a", u""};
  // A POP3 entry is a message number, a space and a unique id. Only the id is compared, so "7
  // uid-b" finds "2 uid-b" in slot 1.
  EXPECT_EQ(FindUidIndex(pop3, u"7 uid-b", kPop3), 1);  // renumbered since the scan
  EXPECT_EQ(FindUidIndex(pop3, u"7 uid-b", kImap), -1);
  // Without a number in front the text is no POP3 entry, even though the id itself is in the list.
  EXPECT_EQ(FindUidIndex(pop3, u"uid-b", kPop3), -1);
}

TEST(WithoutFinalItem, DropsOnlyAnEmptyLastItem) {
  EXPECT_EQ(WithoutFinalItem({u"a", u"b", u""}), (Texts{u"a", u"b"}));
  EXPECT_EQ(WithoutFinalItem({u"a", u"b"}), (Texts{u"a", u"b"}));
  EXPECT_EQ(WithoutFinalItem({}), Texts{});
}

// Slot i of each list describes the same message. Slots 0 and 2 are unread, which fits the unread
// count of 2 most cases start from, and the values differ from slot to slot so that a wrong shift
// shows up.
CachedMessageLists ThreeMessages() {
  CachedMessageLists lists;
  lists.uid = {u"30", u"20", u"10"};
  lists.md5 = {u"M30", u"M20", u"M10"};
  lists.senders = {u"s30", u"s20", u"s10"};
  lists.receivers = {u"r30", u"r20", u"r10"};
  lists.cc = {u"", u"c20", u""};
  lists.size = {u"300", u"200", u"100"};
  lists.date = {u"3.1.2020 10:00", u"2.1.2020 10:00", u"1.1.2020 10:00"};
  lists.subject = {u"Third", u"Second", u"First"};
  lists.isRead = {u"Unread", u"Read", u"Unread"};
  lists.priority = {u"Normal", u"High", u"Low"};
  lists.hasAttachments = {u"", u"Attachment", u""};
  lists.fullUidList = {u"30", u"20", u"10"};
  return lists;
}

// unreadBefore is handed to the edit separately and is not counted from the lists, so a case may
// give a count that disagrees with isRead.
struct EditCase {
  const char* name;
  int index;
  CacheAction action;
  std::int32_t unreadBefore;
  std::int32_t unreadAfter;
  Texts isRead;
  bool changed;
};

// A count moves only when the slot's state really changes: setting a read message to read leaves
// 2. In the "never below zero" row slot 0 is unread while the count is already 0, so the state
// changes and the count stays. An index of -1 or 5 must leave everything alone.
const EditCase kEditCases[] = {
    {"set read of unread", 0, CacheAction::kSetRead, 2, 1, {u"Read", u"Read", u"Unread"}, true},
    {"set read of read", 1, CacheAction::kSetRead, 2, 2, {u"Unread", u"Read", u"Unread"}, false},
    {"set unread of read", 1, CacheAction::kSetUnread, 2, 3, {u"Unread", u"Unread", u"Unread"}, true},
    {"set unread of unread", 2, CacheAction::kSetUnread, 2, 2, {u"Unread", u"Read", u"Unread"}, false},
    {"count never below zero", 0, CacheAction::kSetRead, 0, 0, {u"Read", u"Read", u"Unread"}, true},
    {"not recorded", -1, CacheAction::kSetRead, 2, 2, {u"Unread", u"Read", u"Unread"}, false},
    {"beyond the lists", 5, CacheAction::kSetUnread, 2, 2, {u"Unread", u"Read", u"Unread"}, false},
};

TEST(EditMessageLists, ReadStateAndUnreadCount) {
  for (const auto& c : kEditCases) {
    SCOPED_TRACE(c.name);
    // The edit changes the lists in place, so each case needs its own copy.
    CachedMessageLists lists = ThreeMessages();
    const ListEdit edit = EditMessageLists(lists, c.index, c.action, c.unreadBefore);
    EXPECT_EQ(edit.unreadCount, c.unreadAfter);
    EXPECT_EQ(edit.readStateChanged, c.changed);
    EXPECT_FALSE(edit.slotRemoved);
    EXPECT_EQ(lists.isRead, c.isRead);
    EXPECT_EQ(lists.uid, ThreeMessages().uid);
  }
}

TEST(EditMessageLists, DeleteRemovesTheSlotFromEveryParallelList) {
  CachedMessageLists lists = ThreeMessages();
  const ListEdit edit = EditMessageLists(lists, 0, CacheAction::kDelete, 2);
  EXPECT_TRUE(edit.slotRemoved);
  EXPECT_EQ(edit.unreadCount, 1);  // it was unread
  EXPECT_EQ(lists.uid, (Texts{u"20", u"10"}));
  EXPECT_EQ(lists.md5, (Texts{u"M20", u"M10"}));
  EXPECT_EQ(lists.senders, (Texts{u"s20", u"s10"}));
  EXPECT_EQ(lists.receivers, (Texts{u"r20", u"r10"}));
  // Empty entries are real slots: only the first one goes, and the last message keeps its empty
  // cc.
  EXPECT_EQ(lists.cc, (Texts{u"c20", u""}));
  EXPECT_EQ(lists.size, (Texts{u"200", u"100"}));
  EXPECT_EQ(lists.date, (Texts{u"2.1.2020 10:00", u"1.1.2020 10:00"}));
  EXPECT_EQ(lists.subject, (Texts{u"Second", u"First"}));
  EXPECT_EQ(lists.isRead, (Texts{u"Read", u"Unread"}));
  EXPECT_EQ(lists.priority, (Texts{u"High", u"Low"}));
  EXPECT_EQ(lists.hasAttachments, (Texts{u"Attachment", u""}));
  EXPECT_EQ(lists.fullUidList, ThreeMessages().fullUidList);  // the next scan settles it

  // Deleting a message that was already read shortens the lists but leaves the unread count at 2.
  CachedMessageLists read = ThreeMessages();
  EXPECT_EQ(EditMessageLists(read, 1, CacheAction::kDelete, 2).unreadCount, 2);  // a read one
}

TEST(EditMessageLists, DeleteCopesWithListsOfUnequalLength) {
  CachedMessageLists lists = ThreeMessages();
  lists.subject = {u"Third"};  // left short by some other writer
  // Slot 2 exists in uid but not in the one-item subject list, so the removal has to test the
  // length of each list by itself.
  EditMessageLists(lists, 2, CacheAction::kDelete, 1);
  EXPECT_EQ(lists.uid, (Texts{u"30", u"20"}));
  EXPECT_EQ(lists.subject, (Texts{u"Third"}));
}

TEST(CacheActionNamed, AnyLetterCase) {
  EXPECT_EQ(CacheActionNamed(u"SetRead"), CacheAction::kSetRead);
  EXPECT_EQ(CacheActionNamed(u"SETUNREAD"), CacheAction::kSetUnread);
  EXPECT_EQ(CacheActionNamed(u"delete"), CacheAction::kDelete);
  EXPECT_FALSE(CacheActionNamed(u"purge"));
  EXPECT_FALSE(CacheActionNamed(u""));
}

// "&" must be replaced before the others. Done last, it would also hit the "&" of a fresh "&lt;"
// and turn "<" into "&amp;lt;".
TEST(EscapeHtml, EveryMeaningfulCharacterOnceAmpersandFirst) {
  EXPECT_EQ(EscapeHtml(u"a < b"), u"a &lt; b");
  EXPECT_EQ(EscapeHtml(u"x << y"), u"x &lt;&lt; y");
  EXPECT_EQ(EscapeHtml(u"&lt; \"q\" >"), u"&amp;lt; &quot;q&quot; &gt;");
  EXPECT_EQ(EscapeHtml(u""), u"");
}

// The kind is left at its default, which the preview treats as text, unlike the parts made by
// Attachment.
MessagePart Text(int number, const char* mediaType, std::u16string text) {
  MessagePart part;
  part.number = number;
  part.mediaType = mediaType;
  part.text = std::move(text);
  return part;
}

// The number matters beyond identification: it is listed beside the name and becomes part of the
// fallback file name.
MessagePart Attachment(int number, std::u16string name, std::string data = "x") {
  MessagePart part;
  part.kind = MessagePart::Kind::kAttachment;
  part.number = number;
  part.mediaType = "application/octet-stream";
  part.fileName = std::move(name);
  part.data = std::move(data);
  return part;
}

TEST(PreviewLines, HtmlWinsOverPlainAndPlainIsEscaped) {
  FlattenedMessage both;
  // With an HTML part present the plain part is left out altogether, not appended, and the HTML
  // lines pass through unescaped.
  both.parts = {Text(0, "text/plain", u"plain <1>\r\nplain 2"), Text(1, "text/html", u"<p>one</p>\n<p>two</p>"),
                Attachment(2, u"x.txt")};
  EXPECT_EQ(PreviewLines(both), (Texts{u"<p>one</p>", u"<p>two</p>"}));

  FlattenedMessage plainOnly;
  // The media type is matched in any letter case, both plain parts add their lines in order, and
  // the calendar part adds none.
  plainOnly.parts = {Text(0, "text/plain", u"a < b\nx << y"), Text(1, "TEXT/PLAIN", u"second \"part\""),
                     Text(2, "text/calendar", u"BEGIN:VCALENDAR")};
  EXPECT_EQ(PreviewLines(plainOnly), (Texts{u"a &lt; b", u"x &lt;&lt; y", u"second &quot;part&quot;"}));
}

TEST(PreviewLines, BodyWithLineBreaksThenASingleSpace) {
  FlattenedMessage plainBody;
  // With no parts the body itself is shown. Its text is escaped before "<br>" is added, so the tag
  // stays a tag, and the final line break does not start a third line.
  plainBody.body = u"line 1\r\nline <2>\r\n";
  plainBody.bodyMediaType = "text/plain";
  EXPECT_EQ(PreviewLines(plainBody), (Texts{u"line 1<br>", u"line &lt;2&gt;<br>"}));

  FlattenedMessage htmlBody;
  htmlBody.body = u"<b>bold</b>";
  htmlBody.bodyMediaType = "text/html";
  EXPECT_EQ(PreviewLines(htmlBody), (Texts{u"<b>bold</b><br>"}));

  // With nothing to show the result is still one line, holding a space, so callers never get an
  // empty list here.
  EXPECT_EQ(PreviewLines(FlattenedMessage{}), (Texts{u" "}));

  FlattenedMessage onlyAttachments;
  // A text part that is present but empty counts as nothing to show.
  onlyAttachments.parts = {Attachment(0, u"a.bin"), Text(1, "text/plain", u"")};
  EXPECT_EQ(PreviewLines(onlyAttachments), (Texts{u" "}));
}

TEST(PreviewFiles, Windows1252WithCrLfAfterEveryLine) {
  // "é" and "€" become the single bytes E9 and 80, and the Chinese character has no place in the
  // code page and becomes "?". The empty line keeps its own CR LF.
  EXPECT_EQ(PreviewFileBytes({u"caf\u00e9 \u20ac", u"", u"\u4e2d"}), "caf\xe9 \x80\r\n\r\n?\r\n");

  FlattenedMessage message;
  message.parts = {Text(0, "text/plain", u"hi"), Attachment(1, u"report.pdf"), Attachment(2, u"\u20ac rates.txt")};
  // Each attachment adds its name and its part number, both followed by a tab. The numbers start
  // at 1 here because the text part holds 0, and the closing CR LF is written even for an empty
  // list.
  EXPECT_EQ(AttachmentListBytes(message), "report.pdf\t1\t\x80 rates.txt\t2\t\r\n");
  EXPECT_EQ(AttachmentListBytes(FlattenedMessage{}), "\r\n");
}

struct NameCase {
  std::u16string given;
  std::string written;
};

TEST(AttachmentFileName, StrangersNamesBecomePlainNames) {
  // Folders are cut off at "/" and "\" alike, control characters are dropped, and leading spaces
  // and dots go. When nothing usable is left, as for ".." or "dir/", the name is built from the
  // part number 4.
  const NameCase cases[] = {
      {u"report.pdf", "report.pdf"},
      {u"../../evil.sh", "evil.sh"},
      {u"..\\..\\windows\\evil.bat", "evil.bat"},
      {u"/etc/passwd", "passwd"},
      {u"..", "attachment4.dat"},
      {u"", "attachment4.dat"},
      {u"dir/", "attachment4.dat"},
      {u"tab\tand\r\nnewline.txt", "tabandnewline.txt"},
      {u"  .hidden", "hidden"},
      {u"R\u00e9sum\u00e9.bin", "R\xc3\xa9sum\xc3\xa9.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(bf::text::U8(c.given));
    EXPECT_EQ(AttachmentFileName(Attachment(4, c.given)), c.written);
  }
}

TEST(AttachmentFileName, OverlongNamesKeepTheirExtensionAndWholeCharacters) {
  std::u16string longName;
  for (int i = 0; i < 150; ++i) longName += u"\u00e9";  // two bytes each
  // The name is 300 bytes before the extension, so the shortening has to cut inside the run of
  // two-byte characters.
  const std::string name = AttachmentFileName(Attachment(0, longName + u".pdf"));
  EXPECT_LE(name.size(), kMaxAttachmentNameBytes);
  EXPECT_TRUE(name.ends_with(".pdf"));
  // A character cut in half would come back from the round trip as U+FFFD, and the texts would
  // differ.
  EXPECT_EQ(bf::text::U8(bf::text::U16(name)), name);  // still valid UTF-8
}

TEST(NumberedName, SmallestFreeNumber) {
  // The callback gets folder and name joined, so the taken entries are full paths while
  // NumberedName returns the bare name.
  std::set<std::string> taken{"/t/x.txt", "/t/1_x.txt"};
  auto exists = [&](const std::string& path) { return taken.contains(path); };
  EXPECT_EQ(NumberedName("/t/", "free.txt", exists), "free.txt");
  EXPECT_EQ(NumberedName("/t/", "x.txt", exists), "2_x.txt");
  taken.erase("/t/1_x.txt");
  // The search starts at 1 each time, so a number that has become free is used again.
  EXPECT_EQ(NumberedName("/t/", "x.txt", exists), "1_x.txt");
}

TEST(ImapUidNumber, WholeDecimalNumbersOnly) {
  EXPECT_EQ(ImapUidNumber(u"42"), 42u);
  EXPECT_EQ(ImapUidNumber(u"4294967295"), 4294967295u);
  // IMAP Uids are non-zero 32-bit numbers, so 0 and 4294967296 are refused. "1:*" is a range in
  // IMAP and would address many messages instead of one; the last text is a fullwidth digit, which
  // does not count as a digit.
  for (const char16_t* bad : {u"", u"0", u"-1", u"4294967296", u"1 2", u"12a", u"1:*", u"\uff11"})
    EXPECT_FALSE(ImapUidNumber(bad)) << bf::text::U8(bad);
}

TEST(PreviewFileName, OnlyDigestsThatMakePlainNames) {
  EXPECT_EQ(PreviewFileName('b', u"0123456789ABCDEF0123456789ABCDEF"), "b0123456789ABCDEF0123456789ABCDEF");
  // The digest becomes part of a file name, so a "/" could lead out of the folder; the empty
  // result means there is no usable name.
  EXPECT_EQ(PreviewFileName('a', u"/../../x"), "");
  EXPECT_EQ(PreviewFileName('a', u"x\ny"), "");
}

}  // namespace
