// The settings record and its file "settings.zusk": defaults, partial and
// oversized files, and saves that fail half way.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "game/app/settings.h"
#include "qor/files/file.h"

namespace {

// A file that cannot be opened gives an empty vector, because the stream has nothing to read and
// the iterator range is empty from the start.
std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The file is truncated before writing, so each test sees exactly the bytes it gives, with no tail
// left from an earlier file.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each value becomes four bytes, lowest first. For example, 1440 = 0x5A0 gives A0 05 00 00. A
// negative value goes through uint32_t, so -1 gives FF FF FF FF.
std::vector<uint8_t> le32(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> out;
  for (int32_t v : values) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  return out;
}

// Each test starts from the default record, and path is the file that settings_load and
// settings_write_file read and write.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.use_xdg();
    settings_set_defaults();
    path = file_save_path(SETTINGS_FILE_NAME);
  }
  ScratchDir dir;
  std::string path;
};

TEST_F(Settings, DefaultsWhenTheFileIsAbsent) {
  // A changed value is set back to 960 by the reset, so settings_set_defaults overwrites earlier
  // values.
  settings[SET_WINDOW_W] = 1234;
  settings_set_defaults();
  // The first start finds no file: that is normal and says nothing.
  testing::internal::CaptureStderr();
  // -1 stands for the absent file. The other tests show that a load that reads the file returns
  // the number of whole fields taken from it.
  EXPECT_EQ(settings_load(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(settings[SET_WINDOW_W], 960);
  EXPECT_EQ(settings[SET_WINDOW_H], 640);
  EXPECT_EQ(settings[SET_TUNE], -1);
  EXPECT_EQ(settings[SET_P1_COLOUR0], 2);
  EXPECT_EQ(settings[SET_P2_PAD + 3], 15);
}

TEST_F(Settings, ShortFileReplacesOnlyWholeLeadingFields) {
  // 8 bytes: fields 0 and 1; a trailing 3 bytes would be a partial field.
  std::vector<uint8_t> bytes = le32({1, 1440});
  bytes.insert(bytes.end(), {0xAA, 0xBB, 0xCC});
  write_bytes(path, bytes);
  // There are 11 bytes, and 11 / 4 = 2 whole fields. So 2 is returned, fields 0 and 1 are
  // replaced, and field 2 (SET_WINDOW_H) keeps 640.
  EXPECT_EQ(settings_load(), 2);
  EXPECT_EQ(settings[SET_FULLSCREEN], 1);
  EXPECT_EQ(settings[SET_WINDOW_W], 1440);
  EXPECT_EQ(settings[SET_WINDOW_H], 640) << "a partial field keeps its default";
  EXPECT_EQ(settings[SET_MUSIC], 1);
}

TEST_F(Settings, OversizedFileIsReadAsItsFirst452Bytes) {
  std::vector<uint8_t> bytes(1000, 0);
  // Each byte is i * 7 cut to 8 bits, so neighbouring fields differ. Encoding the loaded record
  // must give back the file's first SETTINGS_FILE_BYTES exactly; the rest of the file is ignored.
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 7);
  write_bytes(path, bytes);
  EXPECT_EQ(settings_load(), SETTINGS_COUNT);
  uint8_t image[SETTINGS_FILE_BYTES];
  settings_encode(image);
  EXPECT_TRUE(std::equal(image, image + SETTINGS_FILE_BYTES, bytes.begin()));
}

TEST_F(Settings, SaveRoundTripsTheRecordLittleEndian) {
  settings[SET_ARENA] = -1;
  // SET_WINDOW_W is field 1, bytes 4 to 7, so little-endian order puts 0x04 at byte 4 and 0x01 at
  // byte 7. The -1 in SET_ARENA checks that a negative value survives the round trip.
  settings[SET_WINDOW_W] = 0x01020304;
  ASSERT_EQ(settings_write_file(), 1);
  const auto bytes = read_bytes(path);
  ASSERT_EQ(bytes.size(), SETTINGS_FILE_BYTES);
  EXPECT_EQ(bytes[4], 0x04);
  EXPECT_EQ(bytes[7], 0x01);
  settings_set_defaults();
  EXPECT_EQ(settings_load(), SETTINGS_COUNT);
  EXPECT_EQ(settings[SET_ARENA], -1);
  EXPECT_EQ(settings[SET_WINDOW_W], 0x01020304);
}

TEST_F(Settings, FailedSaveLeavesThePreviousFileByteIdentical) {
  // These are five fields, 20 bytes. SET_WINDOW_W is then changed to 1440, so any save that got
  // through would leave different bytes.
  const std::vector<uint8_t> previous = le32({0, 480, 320, 0, 1});
  write_bytes(path, previous);
  settings[SET_WINDOW_W] = 1440;

  // The temporary file cannot be created.
  std::filesystem::create_directory(path + ".tmp");
  // A directory stands where path + ".tmp" would be created, so the save fails and the real file
  // must keep its bytes.
  EXPECT_EQ(settings_write_file(), -1);
  EXPECT_EQ(read_bytes(path), previous);
  std::filesystem::remove(path + ".tmp");

  // The disk fills up half way through the write.
  std::signal(SIGXFSZ, SIG_IGN);
  // The file size limit is cut to 100 bytes for this process. Because SIGXFSZ is ignored, a write
  // past the limit returns an error instead of ending the test. The old limit comes back right
  // after the single call, before any assertion can leave the test.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = settings_write_file();
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(read_bytes(path), previous);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "the partial temporary file is removed";

  // Nothing stops it now.
  EXPECT_EQ(settings_write_file(), 1);
  EXPECT_EQ(read_bytes(path).size(), SETTINGS_FILE_BYTES);
}

}  // namespace
