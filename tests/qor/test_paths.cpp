#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "qor/files/file.h"
#include "qor/platform/wrapper.h"
#include "tests/support/scratch_dir.h"

namespace {

bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void make_file(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

class Paths : public ::testing::Test {
 protected:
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
      setenv("XDG_DATA_HOME", c.xdg[0] == '/' ? (root + c.xdg).c_str() : c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    setenv("HOME", (root + c.home).c_str(), 1);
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
  EXPECT_EQ(wrapper_mkdir(fresh.c_str()), 0);
  EXPECT_TRUE(is_folder(fresh));
  EXPECT_EQ(wrapper_mkdir(fresh.c_str()), 0);  // already there
  make_file(dir.root() + "/plain");
  EXPECT_EQ(wrapper_mkdir((dir.root() + "/plain").c_str()), -1);
  EXPECT_EQ(wrapper_mkdir((dir.root() + "/missing/child").c_str()), -1);
  EXPECT_EQ(wrapper_mkdir(""), -1);
}

TEST_F(Paths, DataFolderBesideTheProgramWhenItHasData) {
  const std::string with_data = dir.root() + "/game";
  ASSERT_EQ(wrapper_mkdir(with_data.c_str()), 0);
  ASSERT_EQ(wrapper_mkdir((with_data + "/data").c_str()), 0);

  wrapper_file_set_program_dir(with_data.c_str());
  EXPECT_EQ(std::string(wrapper_file_data_path()), with_data + "/");
  EXPECT_EQ(std::string(file_data_path("data/tune.txt")), with_data + "/data/tune.txt");

  wrapper_file_set_program_dir(dir.root().c_str());  // no data/ here
  EXPECT_STREQ(wrapper_file_data_path(), "./");

  wrapper_file_set_program_dir(nullptr);
  EXPECT_STREQ(wrapper_file_data_path(), "./");
}

}  // namespace
