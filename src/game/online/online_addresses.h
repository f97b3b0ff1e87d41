// The host addresses this player joined, newest first, for the join page:
// kept in a small text file in the save folder, one address a line.
//
// The file is untrusted (a hand edit, a damaged disk): it is read up to
// ONLINE_ADDRESSES_FILE_MAX bytes, and a line is taken only when it is a
// whole line of 1..ONLINE_ADDRESS_MAX printable characters that reads as an
// address ("host" or "host:port", net_parse_address) and is not a repeat;
// at most ONLINE_ADDRESSES_KEPT are taken. Anything else is skipped.
#pragma once

#include <cstddef>

constexpr int ONLINE_ADDRESSES_KEPT = 5;
constexpr int ONLINE_ADDRESS_MAX = 64;  // characters of an address typed, pasted or kept
// A file of the kept addresses at their longest, with CR LF line ends.
constexpr std::size_t ONLINE_ADDRESSES_FILE_MAX = ONLINE_ADDRESSES_KEPT * (ONLINE_ADDRESS_MAX + 2);
constexpr const char* ONLINE_ADDRESSES_FILE = "join-addresses.txt";

struct OnlineAddresses {
  int count = 0;                                                // 0..ONLINE_ADDRESSES_KEPT
  char text[ONLINE_ADDRESSES_KEPT][ONLINE_ADDRESS_MAX + 1] = {};  // newest first, terminated
};

// Whether `text` may be kept: 1..ONLINE_ADDRESS_MAX printable characters
// without blanks that read as an address.
bool online_address_keepable(const char* text);
// The list in `bytes` (a file's contents; `complete`: the whole file, so
// its last line counts without a line end).
void online_addresses_parse(const char* bytes, std::size_t size, bool complete, OnlineAddresses* out);
// Reads the file from the save folder; none when it is absent or unreadable.
void online_addresses_load(OnlineAddresses* out);
// Puts `address` first, once, dropping the oldest beyond the limit. False
// (nothing changed) when it cannot be kept.
bool online_addresses_remember(OnlineAddresses* list, const char* address);
// Writes the list to the save folder (a temporary file renamed over the
// old one). 1 written, 0 no save folder, -1 it could not be written.
int online_addresses_save(const OnlineAddresses& list);
