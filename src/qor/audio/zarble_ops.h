// The tune player's opcodes: number, source word, tune letter and stack rule.
#pragma once

#include <cstdint>

// Opcodes 0 .. 29 have a word; 30 .. 46 (letters J .. Z) exist only as
// letters of a tune text and stop an evaluation like nop.
enum class ZarbleOp : uint8_t {
  nop,      // NOP    .  a separator; never stored by the decoder
  t,        // t      a  push t
  literal,  // #      b  push the instruction's value
  drop,     // DROP   c
  mul,      // *      d
  div,      // /      e  unsigned; divisor 0 gives 0
  add,      // +      f
  sub,      // -      g  second - top
  mod,      // %      h  unsigned; divisor 0 gives 0
  depth,    // DEPTH  i  entries pushed since this evaluation began, mod 256
  shl,      // <<     j  by top mod 32
  shr,      // >>     k  logical; a count above 31 gives 0
  band,     // &      l
  bor,      // |      m
  bxor,     // ^      n
  bnot,     // ~      o
  dup,      // DUP    p
  pick,     // PICK   q  n -> the value n + 1 places below n
  swap,     // SWAP   r
  less,     // <      s  second < top, unsigned: all ones, else 0
  greater,  // >      t  second > top, unsigned
  equal,    // =      u
  fetch,    // @      v  address -> memory[address mod 256]
  store,    // !      w  memory[top mod 256] = second
  in_x,     // x      x
  in_y,     // y      y
  in_u,     // u      z
  in_v,     // v      G
  append,   // ,      H  pop into memory[k], k + 1 (k is 0 when an evaluation begins)
  index,    // i      I  push k

  // Made only by zarble_fuse, never by decoding: a literal and the binary
  // operator right after it as one instruction, top = top op value. Same
  // stack contents as the pair (the literal is still written above the top).
  // Numbered 64 + the operator's own number.
  fused_mul = 64 + mul,
  fused_div = 64 + div,
  fused_add = 64 + add,
  fused_sub = 64 + sub,
  fused_mod = 64 + mod,
  fused_shl = 64 + shl,
  fused_shr = 64 + shr,
  fused_band = 64 + band,
  fused_bor = 64 + bor,
  fused_bxor = 64 + bxor,
  fused_less = 64 + less,
  fused_greater = 64 + greater,
  fused_equal = 64 + equal,
};

constexpr int ZARBLE_WORD_OPS = 30;   // opcodes with a word: 0 .. 29
constexpr int ZARBLE_ALL_OPS = 47;    // opcodes with a letter: 0 .. 46

struct ZarbleOpInfo {
  const char* word;  // source word, matched without regard to case
  int8_t pops;
  int8_t pushes;
};

// Letter of opcode n is ZARBLE_LETTERS[n].
constexpr char ZARBLE_LETTERS[] = ".abcdefghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ";
static_assert(sizeof ZARBLE_LETTERS - 1 == ZARBLE_ALL_OPS);

constexpr ZarbleOpInfo ZARBLE_OPS[ZARBLE_WORD_OPS] = {
    {"NOP", 0, 0},   {"t", 0, 1},    {"#", 0, 1},     {"DROP", 1, 0},  {"*", 2, 1},
    {"/", 2, 1},     {"+", 2, 1},    {"-", 2, 1},     {"%", 2, 1},     {"DEPTH", 0, 1},
    {"<<", 2, 1},    {">>", 2, 1},   {"&", 2, 1},     {"|", 2, 1},     {"^", 2, 1},
    {"~", 1, 1},     {"DUP", 1, 2},  {"PICK", 1, 1},  {"SWAP", 2, 2},  {"<", 2, 1},
    {">", 2, 1},     {"=", 2, 1},    {"@", 1, 1},     {"!", 2, 0},     {"x", 0, 1},
    {"y", 0, 1},     {"u", 0, 1},    {"v", 0, 1},     {",", 1, 0},     {"i", 0, 1},
};
static_assert(static_cast<int>(ZarbleOp::index) + 1 == ZARBLE_WORD_OPS);
static_assert(ZARBLE_LETTERS[static_cast<int>(ZarbleOp::in_v)] == 'G');
static_assert(ZARBLE_LETTERS[static_cast<int>(ZarbleOp::index)] == 'I');
