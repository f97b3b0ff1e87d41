// Files through a replaceable backend table, path builders for the data,
// save, temp and doc folders, and little-endian small values.

#include "qor/files/file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "qor/config.h"
#include "qor/platform/wrapper.h"

namespace {

// --- Default backend: buffered stdio ----------------------------------------

FileHandle stdio_open(const char* path, int mode) {
  const char* how = nullptr;
  switch (mode) {
    case FILE_MODE_READ: how = "rb"; break;
    case FILE_MODE_WRITE: how = "wb"; break;
    case FILE_MODE_APPEND: how = "ab"; break;  // binary, so no platform rewrites bytes
    default: break;
  }
  // Any mode other than the three FILE_MODE values is reported on stderr and yields a null handle.
  if (!how) {
    std::fprintf(stderr, "file open failed: %s: unknown mode %d\n", path, mode);
    return nullptr;
  }
  FILE* f = std::fopen(path, how);
  // A failed fopen is reported with the system error text, and its null result goes back as the
  // handle.
  if (!f) std::fprintf(stderr, "file open failed: %s: %s\n", path, std::strerror(errno));
  return f;
}

// Gets the size by seeking to the end and reading the position, then seeks back so a later read or
// write carries on where it was; any failed step gives -1.
long stdio_length(FileHandle handle) {
  FILE* f = static_cast<FILE*>(handle);
  const long here = std::ftell(f);
  if (here < 0) return -1;
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  if (std::fseek(f, here, SEEK_SET) != 0) return -1;
  return end;
}

int stdio_remove(const char* path) {
  // The std::remove result is returned as is: 0 on success, non-zero after the reason is printed.
  const int r = std::remove(path);
  if (r != 0) std::fprintf(stderr, "file delete failed: %s: %s\n", path, std::strerror(errno));
  return r;
}

void stdio_close(FileHandle handle) {
  // A null handle is ignored, so the caller need not check a failed open before closing.
  if (!handle) return;
  FILE* f = static_cast<FILE*>(handle);
  std::fflush(f);
  std::fclose(f);
}

std::size_t stdio_read(FileHandle handle, void* buffer, std::size_t count) {
  // Counts single-byte items, so the return is a byte count that can fall short of count at end of
  // file or on error.
  return std::fread(buffer, 1, count, static_cast<FILE*>(handle));
}

std::size_t stdio_write(FileHandle handle, const void* buffer, std::size_t count) {
  return std::fwrite(buffer, 1, count, static_cast<FILE*>(handle));
}

// Aggregate order follows FileBackend's fields: open, length, remove, close, read, write.
constexpr FileBackend stdio_backend = {stdio_open,  stdio_length, stdio_remove,
                                       stdio_close, stdio_read,   stdio_write};

// --- Module state -------------------------------------------------------------

struct FileModule {
  const FileBackend* backend = &stdio_backend;  // never null
  char path[QOR_PATH_MAX] = {};                 // the builders' shared result
};
FileModule files;

enum class Folder { data, save, temp, doc };

// Maps a folder to the wrapper's path; the null after the switch is reached only for a value
// outside the enum.
const char* folder_path(Folder folder) {
  switch (folder) {
    case Folder::data: return wrapper_file_data_path();
    case Folder::save: return wrapper_file_save_path();
    case Folder::temp: return wrapper_file_temp_path();
    case Folder::doc: return wrapper_file_doc_path();
  }
  return nullptr;
}

// folder + name into out. Null when the folder is unavailable (no per-user
// folder could be made) or the result would not fit: a cut path could name
// another file.
const char* build_path(char* out, std::size_t size, Folder folder, const char* name) {
  const char* dir = folder_path(folder);
  // An empty folder path counts as missing, so a bare name is never built into a path of its own.
  if (!dir || !dir[0]) return nullptr;
  // No separator is put between folder and name, and a null name yields the folder path alone.
  const int n = std::snprintf(out, size, "%s%s", dir, name ? name : "");
  // snprintf returns the length it wanted, so n >= size means the path was cut; a 1032-byte buffer
  // holds at most 1031 characters. The buffer is emptied so no cut path stays in it.
  if (n < 0 || static_cast<std::size_t>(n) >= size) {
    out[0] = '\0';
    return nullptr;
  }
  return out;
}

FileHandle open_in(Folder folder, const char* name, int mode) {
  // A local buffer, so these opens leave the path last returned by a file_*_path builder
  // untouched.
  char full[QOR_PATH_MAX];
  const char* path = build_path(full, sizeof full, folder, name);
  if (!path) {
    // An unavailable per-user folder was already reported once at start-up.
    if (folder_path(folder) && folder_path(folder)[0]) {
      // Only a too-long path is reported here; %.40s prints at most the first 40 characters of the
      // name.
      std::fprintf(stderr, "file open failed: %.40s...: path too long\n", name ? name : "");
    }
    return nullptr;
  }
  return files.backend->open(path, mode);
}

// A builder's null result (a path that did not fit) handed straight to an open.
FileHandle no_path() {
  std::fprintf(stderr, "file open failed: no path (too long or no folder)\n");
  return nullptr;
}

// Gives -1 without a message when the path cannot be built, otherwise the backend's remove result.
int delete_in(Folder folder, const char* name) {
  char full[QOR_PATH_MAX];
  const char* path = build_path(full, sizeof full, folder, name);
  if (!path) return -1;
  return files.backend->remove(path);
}

// Pushes a written stream all the way to the disk.
bool flush_to_disk(FILE* f) {
  // fflush only hands stdio's buffer to the system; fsync or _commit then asks for it to reach the
  // device, and a failure in either gives false.
  if (std::fflush(f) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return fsync(fileno(f)) == 0;
#endif
}

bool replace_file(const char* from, const char* to) {
#ifdef _WIN32
  // MOVEFILE_REPLACE_EXISTING lets the move replace an existing target, and MOVEFILE_WRITE_THROUGH
  // makes it return only after the move is written to disk.
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return std::rename(from, to) == 0;  // atomic: readers see the old or the new file
#endif
}

}  // namespace

const FileBackend* file_default_backend() { return &stdio_backend; }
// Null falls back to the stdio table, so files.backend is never null.
void file_set_backend(const FileBackend* backend) { files.backend = backend ? backend : &stdio_backend; }
const FileBackend* file_backend() { return files.backend; }

// The four builders share files.path, so each call overwrites the path an earlier call returned;
// copy it before building another.
const char* file_data_path(const char* name) {
  return build_path(files.path, sizeof files.path, Folder::data, name);
}
const char* file_save_path(const char* name) {
  return build_path(files.path, sizeof files.path, Folder::save, name);
}
const char* file_temp_path(const char* name) {
  return build_path(files.path, sizeof files.path, Folder::temp, name);
}
const char* file_doc_path(const char* name) {
  return build_path(files.path, sizeof files.path, Folder::doc, name);
}

FileHandle file_open_read(const char* path) {
  // A null path means a builder failed; no_path reports it rather than passing null to the
  // backend.
  if (!path) return no_path();
  return files.backend->open(path, FILE_MODE_READ);
}
FileHandle file_open_write(const char* path) {
  if (!path) return no_path();
  return files.backend->open(path, FILE_MODE_WRITE);
}
FileHandle file_open_append(const char* path) {
  if (!path) return no_path();
  return files.backend->open(path, FILE_MODE_APPEND);
}

FileHandle file_open_data_read(const char* name) { return open_in(Folder::data, name, FILE_MODE_READ); }
FileHandle file_open_save_read(const char* name) { return open_in(Folder::save, name, FILE_MODE_READ); }
FileHandle file_open_save_write(const char* name) { return open_in(Folder::save, name, FILE_MODE_WRITE); }
FileHandle file_open_save_append(const char* name) { return open_in(Folder::save, name, FILE_MODE_APPEND); }
FileHandle file_open_doc_read(const char* name) { return open_in(Folder::doc, name, FILE_MODE_READ); }
FileHandle file_open_doc_write(const char* name) { return open_in(Folder::doc, name, FILE_MODE_WRITE); }
FileHandle file_open_temp_read(const char* name) { return open_in(Folder::temp, name, FILE_MODE_READ); }
FileHandle file_open_temp_write(const char* name) { return open_in(Folder::temp, name, FILE_MODE_WRITE); }

// Takes a full path, unlike the folder variants below; null gives -1 without calling the backend.
int file_delete(const char* path) {
  if (!path) return -1;
  return files.backend->remove(path);
}
int file_delete_save(const char* name) { return delete_in(Folder::save, name); }
int file_delete_doc(const char* name) { return delete_in(Folder::doc, name); }
int file_delete_temp(const char* name) { return delete_in(Folder::temp, name); }

int file_exists(const char* path) {
  // Uses stat directly rather than the backend table, so a replaced backend does not change the
  // answer; a null or empty path counts as absent.
  if (!path || !path[0]) return 0;
  struct stat st;
  return stat(path, &st) == 0 ? 1 : 0;
}

// Writes path plus ".tmp" with stdio directly, pushes it to disk, closes it and moves it over
// path; null data is accepted only with size 0.
int file_write_atomic(const char* path, const void* data, std::size_t size) {
  if (!path || !path[0] || (!data && size > 0)) return -1;
  char temp[QOR_PATH_MAX];
  const int n = std::snprintf(temp, sizeof temp, "%s.tmp", path);
  // The temporary name is 4 characters longer than path, so a path of 1028 or more characters is
  // refused.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof temp) return -1;

  FILE* f = std::fopen(temp, "wb");
  if (!f) return -1;
  // Size 0 skips fwrite and leaves an empty file.
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // The flush and the close run even after an earlier failure, with ok kept false, so the stream
  // is always closed before cleanup.
  ok = flush_to_disk(f) && ok;
  ok = std::fclose(f) == 0 && ok;
  // The move is tried only when every step before it succeeded; on any failure the temporary file
  // is removed.
  ok = ok && replace_file(temp, path);
  if (!ok) {
    std::remove(temp);
    return -1;
  }
  return 1;
}

int file_rename(const char* from, const char* to) {
  // An existing target gives -1 before rename is tried, so this never replaces a file; it calls
  // std::rename, not the backend.
  if (!from || !from[0] || !to || !to[0] || file_exists(to)) return -1;
  return std::rename(from, to) == 0 ? 1 : -1;
}

std::size_t file_read(FileHandle handle, void* buffer, std::size_t count) {
  // A null handle, a null buffer or a zero count returns 0 without calling the backend, the same
  // value as end of file.
  if (!handle || !buffer || count == 0) return 0;
  return files.backend->read(handle, buffer, count);
}
std::size_t file_read_fully(FileHandle handle, void* buffer, std::size_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  std::size_t got = 0;
  // Reads again until count bytes arrive or a read returns 0, so short reads still fill the
  // buffer; the total is below count only when a read gives 0.
  while (got < count) {
    const std::size_t n = file_read(handle, bytes + got, count - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}
std::size_t file_write(FileHandle handle, const void* buffer, std::size_t count) {
  if (!handle || !buffer || count == 0) return 0;
  return files.backend->write(handle, buffer, count);
}
long file_length(FileHandle handle) {
  // A null handle gives -1 without calling the backend.
  if (!handle) return -1;
  return files.backend->length(handle);
}
void file_close(FileHandle handle) {
  if (!handle) return;
  files.backend->close(handle);
}

// Small values are assembled byte by byte so the file format is
// little-endian whatever the host.

int file_getc(FileHandle handle) {
  uint8_t b = 0;
  if (file_read(handle, &b, 1) != 1) return -1;
  return b;
}

int file_getw(FileHandle handle) {
  uint8_t b[2] = {};
  if (file_read(handle, b, 2) != 2) return -1;
  // b[0] is the low byte and the 16-bit result is sign-extended, so the bytes FE FF read as -2.
  return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int32_t file_getl(FileHandle handle) {
  uint8_t b[4] = {};
  if (file_read(handle, b, 4) != 4) return -1;
  // The bytes 01 02 03 04 assemble to 0x04030201.
  const uint32_t v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                     (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return static_cast<int32_t>(v);
}

int file_putc(FileHandle handle, int value) {
  // Only the low 8 bits of value are written; 0 means success and -1 failure.
  const uint8_t b = static_cast<uint8_t>(value);
  return file_write(handle, &b, 1) == 1 ? 0 : -1;
}

int file_putw(FileHandle handle, int value) {
  const auto v = static_cast<uint32_t>(value);
  // The low 16 bits are written low byte first, so 0x1234 becomes the bytes 34 12.
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return file_write(handle, b, 2) == 2 ? 0 : -1;
}

int file_putl(FileHandle handle, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  // All four bytes go low first, the reverse of file_getl's assembly.
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  return file_write(handle, b, 4) == 4 ? 0 : -1;
}
