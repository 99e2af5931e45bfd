// bfdatafile: prints a readable summary of the mailbox data file the engine writes.
//   bfdatafile [FILE] [--newest N]     (FILE defaults to bfdatacache.dat)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/datafile/mailbox_data_reader.h"
#include "tools/datafile/mailbox_data_summary.h"

int main(int argc, char** argv) {
  std::string path = "bfdatacache.dat";
  std::size_t newest = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--newest" && i + 1 < argc) {
      newest = std::strtoul(argv[++i], nullptr, 10);
    } else if (argument == "-h" || argument == "--help") {
      std::printf("usage: %s [FILE] [--newest N]\n", argv[0]);
      return 0;
    } else {
      path = argument;
    }
  }
  const auto records = bf::datafile::ReadMailboxDataFile(path);
  if (!records) {
    std::fprintf(stderr, "%s: %s\n", argv[0], records.message().c_str());
    return 1;
  }
  std::fputs(bf::tools::DescribeMailboxData(*records, newest).c_str(), stdout);
  return 0;
}
