// The machine's own network addresses, for a player who hosts an online
// match and must tell the other player where to connect.
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include "qor/platform/wrapper.h"

namespace {

// Adds `text` to out[0..*count) unless it is there already or out is full.
void add_unique(char (*out)[WRAPPER_ADDRESS_TEXT], int max, int* count, const char* text) {
  for (int i = 0; i < *count; i++) {
    if (std::strcmp(out[i], text) == 0) return;
  }
  if (*count >= max) return;
  std::snprintf(out[*count], WRAPPER_ADDRESS_TEXT, "%s", text);
  (*count)++;
}

}  // namespace

int wrapper_local_addresses(char (*out)[WRAPPER_ADDRESS_TEXT], int max) {
  if (!out || max <= 0) return 0;
  int count = 0;
#ifndef _WIN32
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return 0;
  // Two passes: the addresses other machines can reach first, the loopback
  // address (this machine only) last.
  for (int pass = 0; pass < 2; pass++) {
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
      if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
      if (!(a->ifa_flags & IFF_UP)) continue;
      const bool loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
      if (loopback != (pass == 1)) continue;
      sockaddr_in in;
      std::memcpy(&in, a->ifa_addr, sizeof in);  // sockaddr is not aligned for sockaddr_in
      char text[INET_ADDRSTRLEN] = {};
      if (!inet_ntop(AF_INET, &in.sin_addr, text, sizeof text)) continue;
      add_unique(out, max, &count, text);
    }
  }
  freeifaddrs(list);
#endif
  // Elsewhere the list stays empty: the player looks the address up in the
  // system's network settings.
  return count;
}
