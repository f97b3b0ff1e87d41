// A scratch folder for file and path tests, with the per-user folders
// pointed into it. Restores the environment and forgets the built paths on
// destruction so later tests see a clean module.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "qor/core/qor.h"
#include "qor/platform/wrapper.h"

class ScratchDir {
 public:
  ScratchDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "vintrel-io-XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = pattern;
    xdg_ = saved("XDG_DATA_HOME");
    home_ = saved("HOME");
    qor_set_app_name("vintrelplus");
  }
  ~ScratchDir() {
    restore("XDG_DATA_HOME", xdg_);
    restore("HOME", home_);
    wrapper_file_reset_paths();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& root() const { return root_; }

  // Points the per-user folders at <root>/xdg and rebuilds them.
  void use_xdg() {
    setenv("XDG_DATA_HOME", (root_ + "/xdg").c_str(), 1);
    wrapper_file_reset_paths();
  }

 private:
  static std::optional<std::string> saved(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void restore(const char* name, const std::optional<std::string>& v) {
    if (v) setenv(name, v->c_str(), 1);
    else unsetenv(name);
  }

  std::string root_;
  std::optional<std::string> xdg_, home_;
};
