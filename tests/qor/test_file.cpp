/*
 * Checks the file layer: little-endian value readers and writers, null handles, save and temp path
 * building, append and delete, atomic replacement, folder listing and rename. The value readers
 * run on a memory backend installed with file_set_backend, and FileValues::TearDown passes nullptr
 * to restore the default. FileOnDisk owns a ScratchDir and calls use_xdg on it in SetUp. It then
 * requires file_save_path(nullptr) to give a folder, so every save and temp path lands in that
 * scratch tree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "qor/config.h"
#include "qor/files/file.h"
#include "qor/platform/wrapper.h"
#include "tests/support/scratch_dir.h"

namespace {

// A backend that reads from a fixed byte string, so the small-value readers
// can be checked byte for byte without a disk.
struct MemoryFile {
  // bytes is the source and size its length; pos is the read cursor that the backend's read
  // advances.
  const uint8_t* bytes;
  std::size_t size, pos;
};
MemoryFile memory;

// open hands out the one global memory object for any name, so only one memory file exists at a
// time. Length reports its size, the path-taking slot returns -1, close does nothing and write
// accepts nothing.
const FileBackend memory_backend = {
    [](const char*, int) -> FileHandle { return &memory; },
    [](FileHandle) -> long { return static_cast<long>(memory.size); },
    [](const char*) { return -1; },
    [](FileHandle) {},
    [](FileHandle, void* buffer, std::size_t count) {
      // Clamping to what remains makes a read at the end copy nothing. The readers turn such short
      // reads into -1, as the cut-short cases expect.
      const std::size_t n = std::min(count, memory.size - memory.pos);
      std::memcpy(buffer, memory.bytes + memory.pos, n);
      memory.pos += n;
      return n;
    },
    [](FileHandle, const void*, std::size_t) -> std::size_t { return 0; },
};

FileHandle open_memory(const uint8_t* bytes, std::size_t size) {
  // Resets the cursor and reinstalls the backend before each open; the name is ignored.
  memory = {bytes, size, 0};
  file_set_backend(&memory_backend);
  return file_open_read("memory");
}

class FileValues : public ::testing::Test {
 protected:
  void TearDown() override { file_set_backend(nullptr); }
};

TEST_F(FileValues, SmallValuesAreLittleEndianAndSigned) {
  enum class Width { c, w, l };
  // bytes holds up to four values, and size says how many of them the backend hands out.
  struct Case { const char* what; Width width; uint8_t bytes[4]; int size; int32_t value; };
  // A byte reads as 0..255, with -1 only at the end. Words and longs take the low byte first and
  // are signed, so FF FF reads as -1 and 00 80 as -32768.
  const Case cases[] = {
      {"byte 0xFF is 255, not end", Width::c, {0xFF}, 1, 255},
      {"byte 0x00", Width::c, {0x00}, 1, 0},
      {"byte at end", Width::c, {}, 0, -1},
      {"word low byte first", Width::w, {0x34, 0x12}, 2, 0x1234},
      {"word 0xFFFF sign-extends", Width::w, {0xFF, 0xFF}, 2, -1},
      {"word 0x8000", Width::w, {0x00, 0x80}, 2, -32768},
      {"word cut short", Width::w, {0x12}, 1, -1},
      {"long low byte first", Width::l, {0x78, 0x56, 0x34, 0x12}, 4, 0x12345678},
      {"long minimum", Width::l, {0x00, 0x00, 0x00, 0x80}, 4, INT32_MIN},
      {"long cut short", Width::l, {0x01, 0x02, 0x03}, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileHandle f = open_memory(c.bytes, static_cast<std::size_t>(c.size));
    ASSERT_NE(f, nullptr);
    switch (c.width) {
      case Width::c: EXPECT_EQ(file_getc(f), c.value); break;
      case Width::w: EXPECT_EQ(file_getw(f), c.value); break;
      case Width::l: EXPECT_EQ(file_getl(f), c.value); break;
    }
    file_close(f);
  }
}

// A null handle gives -1 from the readers, length and writers. close accepts null, and opening a
// null name gives nullptr.
TEST_F(FileValues, NullHandlesAreAbsentFiles) {
  EXPECT_EQ(file_getc(nullptr), -1);
  EXPECT_EQ(file_getl(nullptr), -1);
  EXPECT_EQ(file_length(nullptr), -1);
  EXPECT_EQ(file_putl(nullptr, 5), -1);
  file_close(nullptr);
  EXPECT_EQ(file_open_read(nullptr), nullptr);
}

class FileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.root().empty());
    dir.use_xdg();
    ASSERT_NE(file_save_path(nullptr), nullptr);
  }
  ScratchDir dir;
};

TEST_F(FileOnDisk, WrittenValuesReadBackWithExactBytes) {
  FileHandle f = file_open_save_write("values.bin");
  ASSERT_NE(f, nullptr);
  // Seven bytes are written: putc keeps 0xFF of 0x1FF, putw(-2) writes FE FF and putl writes 04 03
  // 02 01. The raw read into an 8-byte buffer returns 7.
  EXPECT_EQ(file_putc(f, 0x1FF), 0);          // low byte only
  EXPECT_EQ(file_putw(f, -2), 0);
  EXPECT_EQ(file_putl(f, 0x01020304), 0);
  file_close(f);

  f = file_open_save_read("values.bin");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(file_length(f), 7);
  uint8_t raw[8] = {};
  EXPECT_EQ(file_read(f, raw, sizeof raw), 7u);
  const uint8_t expected[7] = {0xFF, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::memcmp(raw, expected, 7), 0);
  file_close(f);

  f = file_open_save_read("values.bin");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(file_getc(f), 0xFF);
  EXPECT_EQ(file_getw(f), -2);
  EXPECT_EQ(file_length(f), 7);               // measuring does not move the position
  EXPECT_EQ(file_getl(f), 0x01020304);
  EXPECT_EQ(file_getc(f), -1);
  file_close(f);
}

TEST_F(FileOnDisk, AppendAddsAndDeleteRemoves) {
  FileHandle f = file_open_save_write("log.txt");
  ASSERT_NE(f, nullptr);
  // Opening for write leaves just these 3 bytes, and append adds 3 more, giving 6.
  file_write(f, "ab\n", 3);
  file_close(f);
  f = file_open_save_append("log.txt");
  ASSERT_NE(f, nullptr);
  file_write(f, "cd\n", 3);
  file_close(f);

  f = file_open_save_read("log.txt");
  // Zero-filled so the 6-byte read stays terminated for EXPECT_STREQ.
  char text[8] = {};
  EXPECT_EQ(file_read(f, text, sizeof text), 6u);
  EXPECT_STREQ(text, "ab\ncd\n");  // bytes kept exactly, no line-end rewriting
  file_close(f);

  // Deleting gives 0; after that, opening fails and a second delete returns nonzero.
  EXPECT_EQ(file_delete_save("log.txt"), 0);
  EXPECT_EQ(file_open_save_read("log.txt"), nullptr);
  EXPECT_NE(file_delete_save("log.txt"), 0);
}

TEST_F(FileOnDisk, PathBuildersShareOneBuffer) {
  const std::string folder = wrapper_file_save_path();
  EXPECT_STREQ(file_save_path(nullptr), folder.c_str());

  // Save and temp builders return the same buffer, so second's call overwrote first's text. A
  // result holds only until the next builder call.
  const char* first = file_save_path("a.zusk");
  const char* second = file_temp_path("b.tmp");
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::string(first), std::string(wrapper_file_temp_path()) + "b.tmp");
}

TEST_F(FileOnDisk, TooLongPathFailsInsteadOfBeingCut) {
  const std::size_t folder_len = std::strlen(wrapper_file_save_path());
  // QOR_PATH_MAX counts the terminator, so folder plus name may reach QOR_PATH_MAX - 1 characters.
  // One more character returns nullptr.
  const std::string fits(QOR_PATH_MAX - 1 - folder_len, 'x');
  const std::string too_long = fits + "y";
  EXPECT_NE(file_save_path(fits.c_str()), nullptr);
  EXPECT_EQ(file_save_path(too_long.c_str()), nullptr);

  // The backend must never be asked for a shortened path.
  static int opens, removes;
  opens = removes = 0;
  // Copies the default backend, with open and remove replaced by counters that never touch disk;
  // the statics let captureless lambdas count.
  FileBackend counting = *file_default_backend();
  counting.open = [](const char*, int) -> FileHandle { opens++; return nullptr; };
  counting.remove = [](const char*) { removes++; return 0; };
  file_set_backend(&counting);
  EXPECT_EQ(file_open_save_write(too_long.c_str()), nullptr);
  EXPECT_EQ(file_open_temp_read(too_long.c_str()), nullptr);
  EXPECT_EQ(file_delete_doc(too_long.c_str()), -1);
  EXPECT_EQ(opens, 0);
  EXPECT_EQ(removes, 0);
  // The name that fits reaches open exactly once, showing the counters work.
  file_open_save_read(fits.c_str());
  EXPECT_EQ(opens, 1);
  file_set_backend(nullptr);
}

TEST_F(FileOnDisk, AtomicWriteReplacesWholeOrNotAtAll) {
  const std::string save = wrapper_file_save_path();
  const std::string target = save + "settings.zusk";
  // Reads 16 bytes at a time until a read returns 0; a failed open gives an empty string.
  const auto read_all = [](const std::string& path) {
    std::string out;
    FileHandle f = file_open_read(path.c_str());
    char c[16];
    std::size_t n;
    while (f && (n = file_read(f, c, sizeof c)) > 0) out.append(c, n);
    file_close(f);
    return out;
  };
  // Returns 1 on success. The second write replaces the whole first one, and no ".tmp" file is
  // left beside the target.
  EXPECT_EQ(file_write_atomic(target.c_str(), "first", 5), 1);
  EXPECT_EQ(file_write_atomic(target.c_str(), "2nd", 3), 1);
  EXPECT_EQ(read_all(target), "2nd");
  EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));

  // A target that cannot be replaced (a folder) fails and leaves no debris.
  EXPECT_EQ(file_write_atomic((save + "doc").c_str(), "x", 1), -1);
  EXPECT_FALSE(std::filesystem::exists(save + "doc.tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(save + "doc"));
  // A missing parent folder also returns -1, and the earlier target still holds "2nd".
  EXPECT_EQ(file_write_atomic((save + "missing/settings.zusk").c_str(), "x", 1), -1);
  EXPECT_EQ(read_all(target), "2nd");
}

// A folder lists its files and folders once each (never "." or ".."); a
// missing folder or a file is no folder to list. A rename never replaces.
TEST_F(FileOnDisk, FoldersAreListedAndFilesRenamedWithoutReplacing) {
  const std::string save = wrapper_file_save_path();
  const std::string dir = save + "listed/";
  ASSERT_EQ(wrapper_mkdir(dir.c_str()), 0);
  ASSERT_EQ(file_write_atomic((dir + "a.vrp").c_str(), "a", 1), 1);
  ASSERT_EQ(file_write_atomic((dir + "b").c_str(), "b", 1), 1);
  ASSERT_EQ(wrapper_mkdir((dir + "sub").c_str()), 0);
  std::set<std::string> files, folders;
  // The callback is a captureless lambda, so both sets travel through the void* user argument.
  std::pair<std::set<std::string>*, std::set<std::string>*> sets{&files, &folders};
  const int n = wrapper_list_dir(
      dir.c_str(),
      [](const char* name, int is_folder, void* user) {
        auto* sets = static_cast<std::pair<std::set<std::string>*, std::set<std::string>*>*>(user);
        (is_folder ? sets->second : sets->first)->insert(name);
      },
      &sets);
  // The count is the number of entries reported: two files and one folder.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(files, (std::set<std::string>{"a.vrp", "b"}));
  EXPECT_EQ(folders, (std::set<std::string>{"sub"}));
  const auto ignore = [](const char*, int, void*) {};
  EXPECT_EQ(wrapper_list_dir((save + "missing/").c_str(), ignore, nullptr), -1);
  EXPECT_EQ(wrapper_list_dir((dir + "a.vrp").c_str(), ignore, nullptr), -1);

  // Rename returns 1 on success, and -1 when the destination exists or the source is missing. A
  // refused rename leaves the source in place.
  EXPECT_EQ(file_rename((dir + "a.vrp").c_str(), (dir + "b").c_str()), -1) << "b exists";
  EXPECT_TRUE(std::filesystem::exists(dir + "a.vrp"));
  EXPECT_EQ(file_rename((dir + "a.vrp").c_str(), (dir + "c.vrp").c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "a.vrp"));
  EXPECT_TRUE(std::filesystem::exists(dir + "c.vrp"));
  EXPECT_EQ(file_rename((dir + "a.vrp").c_str(), (dir + "d.vrp").c_str()), -1) << "a is gone";
}

}  // namespace
