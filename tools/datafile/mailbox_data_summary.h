#pragma once
// What bfdatafile prints: the mailbox data file as a person reads it.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/datafile/mailbox_data_reader.h"

namespace bf::tools {

// Per mailbox the counts, the status and the newest messages.
std::string DescribeMailboxData(const std::vector<datafile::MailboxDataRecord>& records, std::size_t newestShown);

}  // namespace bf::tools
