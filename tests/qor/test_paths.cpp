/*
 * Checks where the platform wrapper puts the save, temp and doc folders and where it looks for the
 * program's data folder, by pointing environment variables and the program folder into a scratch
 * directory. Each case first sets XDG_DATA_HOME, HOME or the program folder, then calls
 * wrapper_file_reset_paths or wrapper_file_set_program_dir so the wrapper works its paths out
 * again before they are read. Folder checks go through stat, and the file_* helpers are tried on
 * top of the wrapper's paths to show how they behave when no folder could be made.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "qor/files/file.h"
#include "qor/platform/wrapper.h"
#include "tests/support/scratch_dir.h"

namespace {

// True only when stat succeeds and reports a directory, so a missing path and a plain file both
// give false.
bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ASSERT_NE in a void helper returns only from the helper, so on failure the calling test carries
// on and fails at a later check.
void make_file(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

class Paths : public ::testing::Test {
 protected:
  // Every case builds its paths below dir.root(); with an empty root, root + "/xdg" would become
  // "/xdg" at the top of the file system, so the test stops here instead.
  void SetUp() override { ASSERT_FALSE(dir.root().empty()); }
  ScratchDir dir;
};

TEST_F(Paths, BaseFolderChoiceAndLayout) {
  const std::string root = dir.root();
  struct Case {
    const char* what;
    const char* xdg;   // null: unset
    const char* home;  // relative to root; null: unset
    std::string base;
  };
  const Case cases[] = {
      {"absolute XDG_DATA_HOME", "/xdg", "/home", root + "/xdg"},
      {"XDG_DATA_HOME with trailing slash", "/xdg2/", "/home", root + "/xdg2"},
      {"relative XDG_DATA_HOME is ignored", "rel", "/home", root + "/home/.local/share"},
      {"no XDG_DATA_HOME", nullptr, "/home2", root + "/home2/.local/share"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.xdg) {
      // Absolute values are moved under the scratch root so nothing outside it is touched; a
      // relative value is passed as it is, to show it is ignored.
      setenv("XDG_DATA_HOME", c.xdg[0] == '/' ? (root + c.xdg).c_str() : c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    setenv("HOME", (root + c.home).c_str(), 1);
    // The reset is needed after each environment change; the expected paths show a trailing slash
    // on XDG_DATA_HOME dropped, and HOME/.local/share used when XDG_DATA_HOME is unset or
    // relative.
    wrapper_file_reset_paths();

    const std::string save = c.base + "/.brackmoor/vintrelplus/";
    EXPECT_EQ(wrapper_file_save_path(), save);
    EXPECT_EQ(wrapper_file_temp_path(), save + "temp/");
    EXPECT_EQ(wrapper_file_doc_path(), save + "doc/");
    EXPECT_TRUE(is_folder(save + "temp"));
    EXPECT_TRUE(is_folder(save + "doc"));
  }

  // New folders are private to the user.
  struct stat st;
  // The last case made this folder; 077 masks the group and other permission bits, which must all
  // be clear.
  ASSERT_EQ(stat((root + "/home2/.local/share/.brackmoor/vintrelplus").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(Paths, ExistingFoldersAreReused) {
  dir.use_xdg();
  const std::string save = wrapper_file_save_path();
  ASSERT_FALSE(save.empty());
  FileHandle f = file_open_save_write("keep.zusk");
  ASSERT_NE(f, nullptr);
  file_close(f);

  // The folders and the file already exist now, so this second reset must find and reuse them
  // rather than fail on folders that are already there.
  wrapper_file_reset_paths();
  EXPECT_EQ(wrapper_file_save_path(), save);
  f = file_open_save_read("keep.zusk");
  EXPECT_NE(f, nullptr);
  file_close(f);
}

TEST_F(Paths, UnusableBaseMeansNoSaveFolder) {
  // A file where a folder must go: nothing can be created below it.
  make_file(dir.root() + "/blocker");
  setenv("XDG_DATA_HOME", (dir.root() + "/blocker").c_str(), 1);
  wrapper_file_reset_paths();

  // When the folders cannot be made, each path getter gives an empty string and the file_* helpers
  // built on them give null.
  EXPECT_STREQ(wrapper_file_save_path(), "");
  EXPECT_STREQ(wrapper_file_temp_path(), "");
  EXPECT_STREQ(wrapper_file_doc_path(), "");
  EXPECT_EQ(file_save_path(nullptr), nullptr);
  EXPECT_EQ(file_temp_path("x"), nullptr);
  EXPECT_EQ(file_open_save_write("settings.zusk"), nullptr);
  EXPECT_EQ(file_open_save_read("settings.zusk"), nullptr);
}

TEST_F(Paths, MkdirAcceptsOnlyFolders) {
  const std::string fresh = dir.root() + "/fresh";
  // 0 both for a new folder and for one already there; -1 for a plain file, for a missing parent
  // (no parents are made) and for an empty path.
  EXPECT_EQ(wrapper_mkdir(fresh.c_str()), 0);
  EXPECT_TRUE(is_folder(fresh));
  EXPECT_EQ(wrapper_mkdir(fresh.c_str()), 0);  // already there
  make_file(dir.root() + "/plain");
  EXPECT_EQ(wrapper_mkdir((dir.root() + "/plain").c_str()), -1);
  EXPECT_EQ(wrapper_mkdir((dir.root() + "/missing/child").c_str()), -1);
  EXPECT_EQ(wrapper_mkdir(""), -1);
}

// The data folder of a program in <root>/<bin>, with data/ folders made at
// the given places below root.
struct DataCase {
  const char* what;
  std::vector<const char*> data_folders;  // relative to root, each gets data/
  const char* program;                    // the program's folder, relative to root
  const char* expected;                   // relative to root; null: "./"
};

TEST_F(Paths, DataFolderSearchOrder) {
  const DataCase cases[] = {
      {"beside the program", {"game"}, "game", "game"},
      {"installed: bin/../share/<name>", {"usr/share/vintrelplus"}, "usr/bin", "usr/share/vintrelplus"},
      {"beside wins over share", {"usr/bin", "usr/share/vintrelplus"}, "usr/bin", "usr/bin"},
      {"share of another program is not ours", {"usr/share/other"}, "usr/bin", nullptr},
      {"share two levels up is not looked at", {"share/vintrelplus"}, "usr/bin", nullptr},
      {"nothing anywhere", {}, "usr/bin", nullptr},
  };
  int n = 0;
  for (const DataCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own caseN folder, so data folders made by an earlier case cannot be found
    // by a later one.
    const std::string root = dir.root() + "/case" + std::to_string(n++);
    for (const char* folder : c.data_folders) {
      std::filesystem::create_directories(root + "/" + folder + "/data");
    }
    std::filesystem::create_directories(root + "/" + c.program);
    wrapper_file_set_program_dir((root + "/" + c.program).c_str());
    // A found folder is compared in canonical form with a trailing slash; when none is found the
    // data path falls back to ./, and file_data_path puts that prefix before the relative name.
    const std::string expected =
        c.expected ? std::filesystem::canonical(root + "/" + c.expected).string() + "/" : "./";
    EXPECT_EQ(wrapper_file_data_path(), expected);
    EXPECT_EQ(std::string(file_data_path("data/tune.txt")), expected + "data/tune.txt");
  }

  // Passing null clears the program folder, which also gives ./, so later tests do not see this
  // one's folder.
  wrapper_file_set_program_dir(nullptr);
  EXPECT_STREQ(wrapper_file_data_path(), "./");
}

TEST_F(Paths, DataFolderFoundThroughLinksAndTrailingSlashes) {
  // The expected path is in resolved form, so the root is resolved too before it is built into it.
  const std::string root = std::filesystem::canonical(dir.root()).string();
  std::filesystem::create_directories(root + "/opt/game/share/vintrelplus/data");
  std::filesystem::create_directories(root + "/opt/game/bin");
  // The program started through a linked folder still finds its share/.
  std::filesystem::create_directory_symlink(root + "/opt/game/bin", root + "/linked-bin");
  // The link's own parent holds no share/ folder, so finding the share/ under /opt/game means the
  // link is resolved to its target before moving up to its parent; the trailing slash must not add
  // an extra level.
  wrapper_file_set_program_dir((root + "/linked-bin/").c_str());
  EXPECT_EQ(wrapper_file_data_path(), root + "/opt/game/share/vintrelplus/");
  wrapper_file_set_program_dir(nullptr);
}

TEST_F(Paths, DataFolderBesideTheProgramMustBeAFolder) {
  const std::string root = dir.root();
  std::filesystem::create_directories(root + "/bin");
  make_file(root + "/bin/data");  // a file named data is not the data folder
  wrapper_file_set_program_dir((root + "/bin").c_str());
  EXPECT_STREQ(wrapper_file_data_path(), "./");
  wrapper_file_set_program_dir(nullptr);
}

}  // namespace
