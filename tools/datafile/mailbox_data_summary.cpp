/*
 * Turns mailbox records into indented text for reading, appended piece by piece to one string in
 * the order of the records. The fields are texts and are printed as they are, without checking
 * that they are numbers; small helpers name the status and pad the clock times.
 */
#include "tools/datafile/mailbox_data_summary.h"

#include <algorithm>

namespace bf::tools {

using datafile::MailboxDataRecord;

namespace {

// An unknown code is shown as it is, so "7" gives "status 7".
std::string StatusName(const std::string& status) {
  if (status == "0") return "ok";
  if (status == "1") return "queued";
  if (status == "2") return "being checked";
  if (status == "3") return "failed";
  return "status " + status;
}

std::string TwoDigits(const std::string& number) { return number.size() < 2 ? "0" + number : number; }

}  // namespace

std::string DescribeMailboxData(const std::vector<MailboxDataRecord>& records, std::size_t newestShown) {
  std::string text;
  if (records.empty()) return "No mailboxes in the file.\n";
  for (const auto& record : records) {
    text += "Mailbox " + record.account + "\n";
    text += "  last check  " + record.day + "." + record.month + "." + record.year + " " + TwoDigits(record.hour) +
            ":" + TwoDigits(record.minute) + ":" + TwoDigits(record.second) + "\n";
    text += "  messages    " + record.totalCount + " total, " + record.unreadCount + " unread, " + record.newItems +
            " new, " + record.mailboxSize + " bytes\n";
    text += "  status      " + StatusName(record.status);
    if (!record.statusInfo.empty()) text += " (" + record.statusInfo + ")";
    if (record.permanentError == "1") text += ", failing repeatedly";
    text += "\n";
    std::size_t shown = 0;
    for (const auto& slot : record.messages) {
      // Empty slots do not count towards the limit. With a limit of 0 nothing is listed, not even
      // the heading.
      if (slot.Empty() || shown == newestShown) continue;
      if (shown++ == 0) text += "  newest\n";
      std::string date = slot.year.empty() ? "(no date)"
                                           : slot.day + "." + slot.month + "." + slot.year + " " +
                                                 TwoDigits(slot.hour) + ":" + TwoDigits(slot.minute);
      // Pads to 17 columns, so "5.11.2024 09:07" (15) gets two spaces; longer dates are not cut.
      date.resize(std::max<std::size_t>(date.size(), 17), ' ');
      text += "    " + date + (slot.readState == "Read" ? "         " : "[unread] ") + slot.sender + "\n";
      // Four spaces plus the date's 17 columns put the subject below the unread mark.
      text += std::string(4 + 17, ' ') + slot.subject;
      if (!slot.attachment.empty()) text += "  [attachment]";
      if (slot.priority != "Normal" && !slot.priority.empty()) text += "  [" + slot.priority + " priority]";
      text += "\n";
    }
  }
  return text;
}

}  // namespace bf::tools
