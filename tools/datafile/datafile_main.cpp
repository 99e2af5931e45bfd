// bfdatafile: prints a readable summary of the mailbox data file the engine writes.
//   bfdatafile [FILE] [--newest N]     (FILE defaults to bfdatacache.dat)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/atomic_file.h"
#include "tools/datafile/mailbox_data_reader.h"

int main(int argc, char** argv) {
  std::string path = "bfdatacache.dat";
  std::size_t newest = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--newest" && i + 1 < argc) {
      // A count of 0 lists no messages and leaves only the summary of each mailbox.
      newest = std::strtoul(argv[++i], nullptr, 10);
    } else if (argument == "-h" || argument == "--help") {
      std::printf("usage: %s [FILE] [--newest N]\n", argv[0]);
      return 0;
    } else {
      // Anything else is taken as the file name, and the last one given wins.
      path = argument;
    }
  }
  std::string bytes;
  if (const bf::Status read = bf::os::ReadWholeFile(path, bytes); !read) {
    std::fprintf(stderr, "%s: %s\n", argv[0], read.message().c_str());
    return 1;
  }
  std::string error;
  const auto records = bf::tools::ReadMailboxData(bytes, error);
  // Only a missing result is an error. An empty list is a valid file without mailboxes.
  if (!records) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], path.c_str(), error.c_str());
    return 1;
  }
  // The text holds subjects and senders from mail, so it must not be used as a printf format,
  // where a percent sign would be interpreted.
  std::fputs(bf::tools::DescribeMailboxData(*records, newest).c_str(), stdout);
  return 0;
}
