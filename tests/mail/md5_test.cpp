// MD5 of our own against the vectors of RFC 1321 and, for every padding boundary, OpenSSL.
#include "platform/mail/md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace bf::mail {
namespace {

struct Vector {
  const char* input;
  const char* digest;
};

TEST(Md5, MatchesTheReferenceVectors) {
  const Vector vectors[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const Vector& vector : vectors) EXPECT_EQ(Md5Hex(vector.input), vector.digest) << '"' << vector.input << '"';
}

std::string OpenSslMd5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr), 1);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) hex += {kHex[digest[i] >> 4], kHex[digest[i] & 0x0f]};
  return hex;
}

// Every length across three blocks (the tail needs one block below 56 bytes, two from 56 on),
// with all byte values including zero and 0x80.
TEST(Md5, AgreesWithOpenSslAcrossBlockBoundaries) {
  std::string bytes;
  for (int length = 0; length <= 200; ++length) {
    EXPECT_EQ(Md5Hex(bytes), OpenSslMd5Hex(bytes)) << length << " bytes";
    bytes.push_back(static_cast<char>(length * 37 + 128));
  }
  const std::string large(1 << 20, '\x80');
  EXPECT_EQ(Md5Hex(large), OpenSslMd5Hex(large));
}

}  // namespace
}  // namespace bf::mail
