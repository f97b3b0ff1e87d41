#include "game/online/online_addresses.h"

#include <cstdio>
#include <cstring>

#include "game/net/net_transport.h"
#include "qor/files/file.h"

namespace {

bool printable(char c) { return c > ' ' && c < 127; }

bool known(const OnlineAddresses& list, const char* text) {
  for (int i = 0; i < list.count; i++) {
    if (std::strcmp(list.text[i], text) == 0) return true;
  }
  return false;
}

// One line (without its line end) taken into the list if it may be kept.
void take_line(const char* line, std::size_t length, OnlineAddresses* out) {
  if (length > 0 && line[length - 1] == '\r') length--;
  if (length == 0 || length > static_cast<std::size_t>(ONLINE_ADDRESS_MAX)) return;
  for (std::size_t i = 0; i < length; i++) {
    if (!printable(line[i])) return;  // a zero byte among them: the line is not text
  }
  char text[ONLINE_ADDRESS_MAX + 1];
  std::memcpy(text, line, length);
  text[length] = '\0';
  if (!online_address_keepable(text) || known(*out, text)) return;
  std::memcpy(out->text[out->count], text, length + 1);
  out->count++;
}

}  // namespace

bool online_address_keepable(const char* text) {
  if (!text) return false;
  const std::size_t n = std::strlen(text);
  if (n == 0 || n > static_cast<std::size_t>(ONLINE_ADDRESS_MAX)) return false;
  for (std::size_t i = 0; i < n; i++) {
    if (!printable(text[i])) return false;
  }
  NetAddress a;
  return net_parse_address(text, NET_DEFAULT_PORT, &a) == NetAddressError::none;
}

void online_addresses_parse(const char* bytes, std::size_t size, bool complete, OnlineAddresses* out) {
  *out = OnlineAddresses{};
  if (!bytes) return;
  std::size_t start = 0;
  for (std::size_t i = 0; i < size && out->count < ONLINE_ADDRESSES_KEPT; i++) {
    if (bytes[i] != '\n') continue;
    take_line(bytes + start, i - start, out);
    start = i + 1;
  }
  // The last line without a line end counts only when the file ended there.
  if (complete && start < size && out->count < ONLINE_ADDRESSES_KEPT) take_line(bytes + start, size - start, out);
}

void online_addresses_load(OnlineAddresses* out) {
  *out = OnlineAddresses{};
  const char* path = file_save_path(ONLINE_ADDRESSES_FILE);
  if (!path || !path[0] || !file_exists(path)) return;
  FileHandle f = file_open_read(path);
  if (!f) return;
  // One byte more than a file of the kept addresses can hold tells a larger
  // file: its lines past the limit, and the one cut there, are not looked at.
  char bytes[ONLINE_ADDRESSES_FILE_MAX + 1];
  const std::size_t got = file_read_fully(f, bytes, sizeof bytes);
  file_close(f);
  online_addresses_parse(bytes, got, got <= ONLINE_ADDRESSES_FILE_MAX, out);
}

bool online_addresses_remember(OnlineAddresses* list, const char* address) {
  if (!online_address_keepable(address)) return false;
  OnlineAddresses next;
  std::snprintf(next.text[0], sizeof next.text[0], "%s", address);
  next.count = 1;
  for (int i = 0; i < list->count && next.count < ONLINE_ADDRESSES_KEPT; i++) {
    if (std::strcmp(list->text[i], address) == 0) continue;
    std::memcpy(next.text[next.count], list->text[i], sizeof next.text[0]);
    next.count++;
  }
  *list = next;
  return true;
}

int online_addresses_save(const OnlineAddresses& list) {
  const char* path = file_save_path(ONLINE_ADDRESSES_FILE);
  if (!path || !path[0]) return 0;
  char bytes[ONLINE_ADDRESSES_FILE_MAX];
  std::size_t n = 0;
  for (int i = 0; i < list.count && i < ONLINE_ADDRESSES_KEPT; i++) {
    const std::size_t length = strnlen(list.text[i], ONLINE_ADDRESS_MAX);
    std::memcpy(bytes + n, list.text[i], length);
    n += length;
    bytes[n++] = '\n';
  }
  return file_write_atomic(path, bytes, n) == 1 ? 1 : -1;
}
