// Folder paths: the data folder (beside the program, in an installed copy's
// share/ folder, or the working directory) and the per-user save,
// temp and doc folders "<base>/.brackmoor/<app name>/", ".../temp/",
// ".../doc/". Built once, on the first request.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#else
#include <dirent.h>
#include <pwd.h>
#include <unistd.h>
#endif

#include "qor/config.h"
#include "qor/core/qor.h"
#include "qor/platform/wrapper.h"

namespace {

struct PathModule {
  bool user_paths_built = false;   // save/temp/doc below are current
  char save[QOR_PATH_MAX] = {};    // ends in '/', or empty: no per-user folder
  char temp[QOR_PATH_MAX] = {};    // ends in '/', or empty
  char doc[QOR_PATH_MAX] = {};     // ends in '/', or empty
  char program_dir[QOR_PATH_MAX] = {};  // folder of the executable, no trailing '/'; empty = unknown
  bool data_path_built = false;    // data below is current
  char data[QOR_PATH_MAX] = {};    // folder holding data/, ending in '/'; "./" when none was found
};
PathModule paths;

// snprintf that treats a cut result as failure.
template <typename... Args>
bool format_path(char (&out)[QOR_PATH_MAX], const char* fmt, Args... args) {
  const int n = std::snprintf(out, sizeof out, fmt, args...);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof out) {
    out[0] = '\0';
    return false;
  }
  return true;
}

bool is_folder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates every missing folder along path ("a/b/c/" or "a/b/c").
bool make_folders(const char* path) {
  char part[QOR_PATH_MAX];
  const std::size_t len = std::strlen(path);
  if (len == 0 || len >= sizeof part) return false;
  std::memcpy(part, path, len + 1);
  for (std::size_t i = 1; i < len; i++) {
    if (part[i] != '/') continue;
    part[i] = '\0';
    const int r = wrapper_mkdir(part);
    part[i] = '/';
    if (r != 0) return false;
  }
  return wrapper_mkdir(part) == 0;
}

#ifdef _WIN32
bool find_base(char (&out)[QOR_PATH_MAX]) {
  const char* appdata = std::getenv("APPDATA");
  if (!appdata || !appdata[0]) return false;
  return format_path(out, "%s", appdata);
}
#else
bool find_base(char (&out)[QOR_PATH_MAX]) {
  // Only an absolute XDG_DATA_HOME counts; a relative one would depend on
  // the working directory.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return format_path(out, "%s", xdg);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return format_path(out, "%s/.local/share", home);
  const passwd* pw = getpwuid(getuid());
  if (pw && pw->pw_dir && pw->pw_dir[0] == '/') return format_path(out, "%s/.local/share", pw->pw_dir);
  return false;
}
#endif

void strip_trailing_slashes(char* path) {
  std::size_t n = std::strlen(path);
  while (n > 1 && path[n - 1] == '/') path[--n] = '\0';
}

// Sets out to "<folder>/" when folder (formatted) holds a data/ folder. The
// folder is written without "." or ".." parts where the system can resolve
// them, so messages name /usr/share/... rather than /usr/bin/../share/....
template <typename... Args>
bool holds_data(char (&out)[QOR_PATH_MAX], const char* fmt, Args... args) {
  char folder[QOR_PATH_MAX];
  char probe[QOR_PATH_MAX];
  if (!format_path(folder, fmt, args...) || !format_path(probe, "%s/data/", folder) ||
      !is_folder(probe)) {
    return false;
  }
#ifndef _WIN32
  char resolved[PATH_MAX];
  if (realpath(folder, resolved) && std::strlen(resolved) < sizeof folder) {
    std::memcpy(folder, resolved, std::strlen(resolved) + 1);
  }
#endif
  strip_trailing_slashes(folder);
  // The root folder "/" must not become "//".
  return format_path(out, "%s/", std::strcmp(folder, "/") == 0 ? "" : folder);
}

bool build_user_paths() {
  char base[QOR_PATH_MAX];
  if (!find_base(base)) return false;
  strip_trailing_slashes(base);

  char name_part[QOR_PATH_MAX];
  const char* app = qor_app_name();
  if (app && app[0]) {
    if (!format_path(name_part, "%s/", app)) return false;
  } else {
    name_part[0] = '\0';
  }

  return format_path(paths.save, "%s/.brackmoor/%s", base, name_part) &&
         format_path(paths.temp, "%s/.brackmoor/%stemp/", base, name_part) &&
         format_path(paths.doc, "%s/.brackmoor/%sdoc/", base, name_part) &&
         make_folders(paths.save) && make_folders(paths.temp) && make_folders(paths.doc);
}

void init_paths() {
  if (paths.user_paths_built) return;
  paths.user_paths_built = true;
  if (!build_user_paths()) {
    paths.save[0] = paths.temp[0] = paths.doc[0] = '\0';
    std::fprintf(stderr, "no save folder: settings will not be saved\n");
  }
}

}  // namespace

int wrapper_mkdir(const char* path) {
  if (!path || !path[0]) return -1;
#ifdef _WIN32
  const int r = _mkdir(path);
#else
  const int r = mkdir(path, 0700);
#endif
  if (r == 0) return 0;
  // Only an existing folder counts as success; a file in the way does not.
  if (errno == EEXIST && is_folder(path)) return 0;
  return -1;
}

int wrapper_list_dir(const char* path, wrapper_dir_fn fn, void* user) {
  if (!path || !path[0] || !fn) return -1;
  char entry[QOR_PATH_MAX];
  const char* sep = path[std::strlen(path) - 1] == '/' ? "" : "/";
  int listed = 0;
#ifdef _WIN32
  char pattern[QOR_PATH_MAX];
  if (std::snprintf(pattern, sizeof pattern, "%s%s*", path, sep) >= static_cast<int>(sizeof pattern)) return -1;
  _finddata_t found;
  const intptr_t h = _findfirst(pattern, &found);
  if (h == -1) return -1;
  do {
    if (std::strcmp(found.name, ".") == 0 || std::strcmp(found.name, "..") == 0) continue;
    fn(found.name, (found.attrib & _A_SUBDIR) ? 1 : 0, user);
    listed++;
  } while (_findnext(h, &found) == 0);
  _findclose(h);
#else
  DIR* dir = opendir(path);
  if (!dir) return -1;
  while (const dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    // The entry's kind from the system when it tells, else from the entry itself.
    bool folder = false;
    if (e->d_type == DT_DIR) {
      folder = true;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      const int n = std::snprintf(entry, sizeof entry, "%s%s%s", path, sep, e->d_name);
      folder = n > 0 && static_cast<std::size_t>(n) < sizeof entry && is_folder(entry);
    }
    fn(e->d_name, folder ? 1 : 0, user);
    listed++;
  }
  closedir(dir);
#endif
  (void)entry;
  return listed;
}

const char* wrapper_file_save_path() {
  init_paths();
  return paths.save;
}

const char* wrapper_file_temp_path() {
  init_paths();
  return paths.temp;
}

const char* wrapper_file_doc_path() {
  init_paths();
  return paths.doc;
}

void wrapper_file_set_program_dir(const char* dir) {
  paths.data_path_built = false;
  if (!dir || !format_path(paths.program_dir, "%s", dir)) {
    paths.program_dir[0] = '\0';
    return;
  }
  strip_trailing_slashes(paths.program_dir);
}

void wrapper_file_program_dir_from_system() {
#ifndef _WIN32
  char exe[QOR_PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = '\0';
  char* slash = std::strrchr(exe, '/');
  if (!slash) return;
  *slash = '\0';
  wrapper_file_set_program_dir(exe[0] ? exe : "/");
#endif
}

const char* wrapper_file_data_path() {
  if (paths.data_path_built) return paths.data;
  paths.data_path_built = true;
  // Beside the program first (a build folder or an unpacked copy), then the
  // shared data of an installed copy, <prefix>/bin/../share/<app name>/,
  // then the working directory.
  const bool found = paths.program_dir[0] &&
                     (holds_data(paths.data, "%s", paths.program_dir) ||
                      holds_data(paths.data, "%s/../share/%s", paths.program_dir, qor_app_name()));
  if (!found) format_path(paths.data, "./");
  return paths.data;
}

void wrapper_file_reset_paths() {
  paths.user_paths_built = false;
  paths.save[0] = paths.temp[0] = paths.doc[0] = '\0';
  paths.data_path_built = false;
}
