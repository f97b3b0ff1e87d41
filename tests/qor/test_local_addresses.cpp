// The machine's own addresses for the host page: whatever the machine's
// network looks like, each entry is a dotted IPv4 address, listed once,
// loopback ones last, never more than asked for.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <set>
#include <string>

#include "qor/platform/wrapper.h"

namespace {

TEST(LocalAddresses, DottedUniqueLoopbackLastAndBounded) {
  char list[8][WRAPPER_ADDRESS_TEXT];
  const int n = wrapper_local_addresses(list, 8);
  ASSERT_GE(n, 0);
  ASSERT_LE(n, 8);
  std::set<std::string> seen;
  bool loopback_seen = false;
  for (int i = 0; i < n; i++) {
    in_addr a;
    EXPECT_EQ(inet_pton(AF_INET, list[i], &a), 1) << list[i];
    EXPECT_TRUE(seen.insert(list[i]).second) << list[i] << " twice";
    const bool loopback = std::string(list[i]).rfind("127.", 0) == 0;
    EXPECT_FALSE(loopback_seen && !loopback) << list[i] << " after a loopback address";
    loopback_seen = loopback_seen || loopback;
  }
  char one[1][WRAPPER_ADDRESS_TEXT];
  EXPECT_EQ(wrapper_local_addresses(one, 1), n > 0 ? 1 : 0);
  EXPECT_EQ(wrapper_local_addresses(one, 0), 0);
  EXPECT_EQ(wrapper_local_addresses(nullptr, 4), 0);
}

}  // namespace
