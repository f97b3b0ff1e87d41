/*
 * Tests the hex dump formatter. The dump helper calls it twice: once with a null buffer to learn
 * the length, then into a string of that length plus one. The tests check the header and row
 * layout, the padding of a short last row, cutting into a small buffer, and that the FILE and
 * stdout variants write exactly what the buffer variant returns.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "qor/util/hexdump.h"

namespace {

std::string dump(const char* title, const void* data, int size, int per_row) {
  // A null buffer of size 0 only measures. The second call must report the same length. The extra
  // byte holds the terminator, which resize then drops.
  const size_t n = hexdump_format(nullptr, 0, title, data, size, per_row);
  std::string out(n + 1, '\0');
  EXPECT_EQ(hexdump_format(out.data(), out.size(), title, data, size, per_row), n);
  out.resize(n);
  return out;
}

TEST(UtilHexdump, ShortRowIsPaddedToTheFullWidth) {
  const unsigned char data[] = {'A', 'B', 0x01};
  const std::string expect = "t (3 bytes):\n"
                             "  0000  41 42 01" + std::string(13 * 3, ' ') + "  AB.\n";
  EXPECT_EQ(dump("t", data, 3, 16), expect);
}

TEST(UtilHexdump, RowsOfTheGivenWidth) {
  const unsigned char data[] = {'h', 'i', '~', 0x7F, 0x20, 0xFF};
  EXPECT_EQ(dump("x", data, 6, 4),
            "x (6 bytes):\n"
            "  0000  68 69 7e 7f  hi~.\n"
            "  0004  20 ff         .\n");
  EXPECT_EQ(dump("empty", data, 0, 4), "empty (0 bytes):\n");
}

TEST(UtilHexdump, BufferIsCutButStaysTerminated) {
  const unsigned char data[] = {1, 2, 3};
  const std::string full = dump("t", data, 3, 16);
  char small[10];
  // The return value is still the full length even though only 9 characters plus the terminator
  // fit in the 10 bytes.
  EXPECT_EQ(hexdump_format(small, sizeof small, "t", data, 3, 16), full.size());
  EXPECT_EQ(std::string(small), full.substr(0, 9));
}

TEST(UtilHexdump, StreamAndStdoutGiveTheSameText) {
  const char text[] = "the quick brown fox jumps";  // 26 bytes with the 0: two rows
  const std::string expect = dump("fox", text, sizeof text, 16);

  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  hexdump_file(f, "fox", text, sizeof text, 16);
  std::rewind(f);
  char buf[512] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), expect);

  ::testing::internal::CaptureStdout();
  // hexdump takes no row width, and its output is expected to match the 16-wide buffer dump.
  hexdump("fox", text, sizeof text);
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), expect);
}

}  // namespace
