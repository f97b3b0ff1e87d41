// Fuzz target: the tune compiler, the tune-text decoder and the player.
//
// Each input is tried twice: as a tune text (decoded, evaluated) and as a
// tune source (directives, compile, decode). Besides memory safety it
// checks the round trip: a compiled text written back as words compiles to
// the same program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "qor/audio/zarble.h"

namespace {

constexpr std::size_t INPUT_MAX = 3 * ZARBLE_SOURCE_MAX;  // longer inputs are cut
constexpr int EVALUATIONS = 64;
constexpr int FRAMES = 300;

void require(bool ok) { fuzz_require(ok); }

// Pieces a tune source is made of, so generated inputs reach the compiler's
// inner paths and not only its first error. The first VALID_PIECES compile.
constexpr const char* PIECES[] = {
    "t", "#", "DROP", "*", "/", "+", "-", "%", "DEPTH", "<<", ">>", "&", "|", "^", "~", "DUP",
    "PICK", "SWAP", "<", ">", "=", "@", "!", "x", "y", "u", "v", ",", "i", "NOP", "dup", "Swap",
    "0", "1", "-1", "255", "0xFF", "0x1FFFFFFFF", "4294967296", "-2147483649", "$0", "$a",
    "$a 50", "$r", "$r 11025", "$r -5", "$x 3", "$v", "$\"title\"", "(comment)", "\n", "\t",
    // Pieces that break a compile or a tune text.
    "0x", "(", ")", "$\"", "$q", "compiled!", ".", "://", "aa8kl", "FFFFFFFFF", "$",
};
constexpr int PIECE_COUNT = static_cast<int>(sizeof PIECES / sizeof PIECES[0]);
constexpr int VALID_PIECES = PIECE_COUNT - 11;

bool same_program(const ZarbleProgram& a, const ZarbleProgram& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < ZARBLE_MAX_INSTRUCTIONS; i++) {
    if (a.code[i].op != b.code[i].op || a.code[i].value != b.code[i].value) return false;
  }
  return true;
}

// Runs a program, and its fused form beside it, on machines whose inputs
// come from the input bytes: both must give the same samples and end in
// exactly the same state.
void evaluate(const ZarbleProgram& program, const uint8_t* data, std::size_t size) {
  static ZarbleMachine plain, fast;
  static ZarbleProgram fused;
  zarble_fuse(&program, &fused);
  require(fused.count <= program.count);
  plain = ZarbleMachine{};
  for (int s = 0; s < ZARBLE_INPUT_SLOTS; s++) {
    plain.inputs[s] = size ? data[static_cast<std::size_t>(s) % size] * 0x01010101u : 0;
  }
  fast = plain;
  for (int i = 0; i < EVALUATIONS; i++) {
    plain.t = fast.t = static_cast<uint32_t>(i) * 977u;
    const int raw = zarble_eval(&plain, &program);
    require(raw >= 0 && raw <= 255 * 128 && raw % 128 == 0);
    require(zarble_eval(&fast, &fused) == raw);
  }
  require(std::memcmp(&plain, &fast, sizeof plain) == 0);
}

void as_tune_text(const char* text, const uint8_t* data, std::size_t size) {
  static ZarbleProgram program;
  const int count = zarble_decode_url_to_array(text, &program);
  require(count >= -2 && count <= ZARBLE_MAX_INSTRUCTIONS);
  if (count < 0) return;
  require(program.count == count);
  const int effect = zarble_stack_effect(&program);
  require(effect == check_stack_effect(text));
  evaluate(program, data, size);
}

void as_source(char* source, const uint8_t* data, std::size_t size) {
  ZarbleDirectives directives;
  zarble_prepare_source(source, &directives);
  require(std::strlen(directives.title) <= ZARBLE_TITLE_MAX);
  static char text[ZARBLE_TEXT_MAX + 1];
  ZarbleCompileError error;
  const int length = zarble_encode_ex(source, text, sizeof text, &error);
  if (length < 0) {
    require(error.too_long || (error.offset >= 0 && error.line >= 1));
    return;
  }
  require(static_cast<std::size_t>(length) == std::strlen(text));
  require(std::strncmp(text, "compiled!", 9) == 0);
  static ZarbleProgram first, again;
  const int count = zarble_decode_url_to_array(text, &first);
  require(count >= 0);
  require(zarble_stack_effect(&first) >= -ZARBLE_MAX_INSTRUCTIONS * 2);

  // Words back, compiled again: the same program.
  static char words[ZARBLE_TEXT_MAX + 1];
  std::strncpy(words, zarble_decode_url_to_text(text), ZARBLE_TEXT_MAX);
  words[ZARBLE_TEXT_MAX] = 0;
  const char* recompiled = zarble_encode(words);
  require(recompiled != nullptr);
  require(zarble_decode_url_to_array(recompiled, &again) == count);
  require(same_program(first, again));

  // The player, at a rate and volume the input chooses.
  zarble_reset();
  zarble_apply_directives(&directives);
  zarble_play_url(text);
  static int16_t stream[FRAMES * 2];
  std::memset(stream, 0, sizeof stream);
  const int out_rate = size ? 1 + data[0] * 200 : 22050;
  zarbleplayer_callback(stream, FRAMES, out_rate);
  zarbleplayer_callback(stream, FRAMES, 0);
  evaluate(first, data, size);
}

}  // namespace

const FuzzPieces fuzz_pieces = {PIECES, PIECE_COUNT, VALID_PIECES, 399};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static char buffer[INPUT_MAX + 1];
  const std::size_t n = size < INPUT_MAX ? size : INPUT_MAX;
  std::memcpy(buffer, data, n);
  buffer[n] = 0;
  as_tune_text(buffer, data, size);
  as_source(buffer, data, size);
  return 0;
}
