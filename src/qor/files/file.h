// Files: one small set of operations through a replaceable backend table,
// and path builders for the data, save, temp and doc folders.
#pragma once

#include <cstddef>
#include <cstdint>

using FileHandle = void*;

// The backend table, in this order.
struct FileBackend {
  FileHandle (*open)(const char* path, int mode);  // 0 read, 1 write, 2 append
  long (*length)(FileHandle handle);               // bytes, or -1
  int (*remove)(const char* path);                 // 0 on success
  void (*close)(FileHandle handle);                // null ignored
  std::size_t (*read)(FileHandle handle, void* buffer, std::size_t count);
  std::size_t (*write)(FileHandle handle, const void* buffer, std::size_t count);
};

constexpr int FILE_MODE_READ = 0;
constexpr int FILE_MODE_WRITE = 1;
constexpr int FILE_MODE_APPEND = 2;

const FileBackend* file_default_backend();
void file_set_backend(const FileBackend* backend);  // null restores the default
const FileBackend* file_backend();

// Path builders: folder + name ("%s%s") in one shared buffer that the next
// call overwrites. A null name yields the folder alone. A path that does not
// fit yields null (never a truncated path).
const char* file_data_path(const char* name);
const char* file_save_path(const char* name);
const char* file_temp_path(const char* name);
const char* file_doc_path(const char* name);

FileHandle file_open_read(const char* path);
FileHandle file_open_write(const char* path);
FileHandle file_open_append(const char* path);
FileHandle file_open_data_read(const char* name);
FileHandle file_open_save_read(const char* name);
FileHandle file_open_save_write(const char* name);
FileHandle file_open_save_append(const char* name);
FileHandle file_open_doc_read(const char* name);
FileHandle file_open_doc_write(const char* name);
FileHandle file_open_temp_read(const char* name);
FileHandle file_open_temp_write(const char* name);
int file_delete(const char* path);
int file_delete_save(const char* name);
int file_delete_doc(const char* name);
int file_delete_temp(const char* name);

// Replaces the file at path with exactly size bytes, or leaves the old file
// untouched: the bytes go to "<path>.tmp", are flushed to the disk, and the
// temporary file is then renamed over path. Answers 1 on success, -1 on any
// failure (the temporary file is removed); it prints nothing, the caller
// says what was lost. Works on the disk directly, not through the backend
// table, because it needs the system's flush and rename.
int file_write_atomic(const char* path, const void* data, std::size_t size);
// Gives the file at `from` the name `to`, which must not exist yet.
// Answers 1, or -1 (nothing changed).
int file_rename(const char* from, const char* to);

// 1 when something exists at path on the disk (a missing file is often the
// normal case, such as the first start, and must not be reported as an
// error), else 0.
int file_exists(const char* path);

std::size_t file_read(FileHandle handle, void* buffer, std::size_t count);
// Reads until `count` bytes arrived or the file ends (short reads are
// continued). Returns the bytes read.
std::size_t file_read_fully(FileHandle handle, void* buffer, std::size_t count);
std::size_t file_write(FileHandle handle, const void* buffer, std::size_t count);
long file_length(FileHandle handle);
void file_close(FileHandle handle);

// Little-endian small values. file_getc answers 0..255, or -1 at the end or
// on error; file_getw sign-extends 16 bits (0xFFFF reads as -1, the same as
// a failure); file_getl answers the 32-bit value or -1. The put functions
// write the low 1, 2 or 4 bytes of value and answer 0, or -1 on a short write.
int file_getc(FileHandle handle);
int file_getw(FileHandle handle);
int32_t file_getl(FileHandle handle);
int file_putc(FileHandle handle, int value);
int file_putw(FileHandle handle, int value);
int file_putl(FileHandle handle, int32_t value);
