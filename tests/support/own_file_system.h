#pragma once
// A small file system of its own (tmpfs) on a folder, which a test can fill or make read-only:
// the real ways a store's writes meet a full disk or a read-only mount. Mounting needs root;
// Mounted() says whether it worked.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace bf::testing {

class OwnFileSystem {
 public:
  explicit OwnFileSystem(const std::string& folder) : m_folder(folder) {
    ::mkdir(folder.c_str(), 0700);
    m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=512k,mode=0700") == 0;
  }
  ~OwnFileSystem() {
    if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
  }
  OwnFileSystem(const OwnFileSystem&) = delete;
  OwnFileSystem& operator=(const OwnFileSystem&) = delete;

  bool Mounted() const { return m_mounted; }
  void Fill() {
    std::ofstream filler(Filler(), std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  void MakeReadOnly() { ASSERT_EQ(::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0); }
  // Undoes Fill and MakeReadOnly, so that what the store kept can be read back as usual.
  void Heal() {
    ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT, nullptr);
    std::remove(Filler().c_str());
  }

 private:
  std::string Filler() const { return m_folder + "/filler"; }
  std::string m_folder;
  bool m_mounted = false;
};

}  // namespace bf::testing
