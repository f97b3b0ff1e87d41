// Fuzz target: the decoder of the packets another machine sends. An input
// is one datagram. Whatever it holds, decoding must stay inside it and
// either refuse it or give a message whose every value is in range, which
// encodes back to the very same bytes.
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "game/match/colours.h"
#include "game/net/net_packets.h"

const FuzzPieces fuzz_pieces = {nullptr, 0, 0, 200};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  NetMessage m;
  if (!net_decode(data, size, &m)) return 0;
  switch (m.kind) {
    case NetKind::hello:
      fuzz_require(static_cast<int>(m.hello.side) < SIDE_CONTROL_COUNT);
      fuzz_require(m.hello.colour[0] < PLAYER_COLOUR_COUNT && m.hello.colour[1] < PLAYER_COLOUR_COUNT);
      fuzz_require(std::strlen(m.hello.id.version) <= NET_VERSION_BYTES);
      break;
    case NetKind::welcome: fuzz_require(match_rules_valid(m.welcome.rules)); break;
    case NetKind::input:
      fuzz_require(m.input.count <= NET_INPUTS_MAX);
      for (int i = 0; i < m.input.count; i++) fuzz_require(m.input.cmds[i] <= 0x3F);
      break;
    case NetKind::ready:
    case NetKind::refuse:
    case NetKind::check:
    case NetKind::leave: break;
  }
  uint8_t again[NET_PACKET_MAX];
  const std::size_t n = net_encode(m, again, sizeof again);
  fuzz_require(n == size && std::memcmp(again, data, size) == 0);
  return 0;
}
