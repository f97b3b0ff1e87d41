// The tune machine: every opcode's effect and stack rule, the stack ring,
// and what ends an evaluation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qor/audio/zarble.h"

namespace {

ZarbleProgram compile(const std::string& source) {
  ZarbleProgram p{};
  const char* text = zarble_encode(source.c_str());
  EXPECT_NE(text, nullptr) << source;
  if (text) {
    EXPECT_GE(zarble_decode_url_to_array(text, &p), 0) << text;
  }
  return p;
}

// Runs `source` once with a trailing 0, so the evaluation pops that 0 for
// its sample and everything the source left stays on the stack. Answers the
// entries above the starting stack pointer, bottom first.
std::vector<uint32_t> run(const std::string& source, ZarbleMachine* m) {
  const ZarbleProgram p = compile(source + " 0");
  const uint8_t start = m->sp;
  EXPECT_EQ(zarble_eval(m, &p), 0) << source;
  std::vector<uint32_t> left;
  for (uint8_t i = start; i != m->sp; i++) left.push_back(m->stack[i]);
  return left;
}

struct OpCase {
  const char* source;
  std::vector<uint32_t> left;  // the stack after, bottom first
};

TEST(ZarbleMachine, EveryOpcodeHasItsEffectAndStackRule) {
  const OpCase cases[] = {
      {"t", {1234}},
      {"#", {0}},  // the literal word alone pushes 0
      {"1 2 DROP", {1}},
      {"6 7 *", {42}},
      {"0x80000001 2 *", {2}},  // wraps at 32 bits
      {"7 2 /", {3}},
      {"-1 2 /", {0x7FFFFFFF}},  // unsigned
      {"7 0 /", {0}},
      {"2 3 +", {5}},
      {"2 3 -", {0xFFFFFFFF}},  // second - top
      {"7 3 %", {1}},
      {"7 0 %", {0}},
      {"9 9 DEPTH", {9, 9, 2}},
      {"1 4 <<", {16}},
      {"1 33 <<", {2}},  // by top mod 32
      {"0x80000000 31 >>", {1}},
      {"-1 32 >>", {0}},  // logical; a count above 31 gives 0
      {"12 10 &", {8}},
      {"12 10 |", {14}},
      {"12 10 ^", {6}},
      {"0 ~", {0xFFFFFFFF}},
      {"5 DUP", {5, 5}},
      {"10 20 30 0 PICK", {10, 20, 30, 30}},  // 0 PICK copies the value under n
      {"10 20 30 2 PICK", {10, 20, 30, 10}},
      {"1 2 SWAP", {2, 1}},
      {"1 2 <", {0xFFFFFFFF}},
      {"-1 1 <", {0}},  // unsigned
      {"2 1 >", {0xFFFFFFFF}},
      {"1 2 >", {0}},
      {"3 3 =", {0xFFFFFFFF}},
      {"3 4 =", {0}},
      {"77 260 ! 4 @", {77}},  // addresses mod 256
      {"x y u v", {11, 22, 33, 44}},
      {"7 , 8 , i 0 @ 1 @", {2, 7, 8}},  // k counts the appends
      {"NOP 5", {5}},  // NOP compiles to a separator, not an instruction
  };
  for (const OpCase& c : cases) {
    ZarbleMachine m{};
    m.t = 1234;
    m.inputs[0] = 11;
    m.inputs[1] = 22;
    m.inputs[2] = 33;
    m.inputs[3] = 44;
    EXPECT_EQ(run(c.source, &m), c.left) << c.source;
  }
}

TEST(ZarbleMachine, TableOfWordsLettersAndStackRules) {
  // Each word compiles to its own letter, decodes to its own opcode, and the
  // stack effect of that one instruction is pushes - pops.
  for (int op = 1; op < ZARBLE_WORD_OPS; op++) {
    if (op == static_cast<int>(ZarbleOp::literal)) continue;
    const char* text = zarble_encode(ZARBLE_OPS[op].word);
    ASSERT_NE(text, nullptr) << ZARBLE_OPS[op].word;
    EXPECT_EQ(std::string(text), std::string("compiled!") + ZARBLE_LETTERS[op]);
    ZarbleProgram p{};
    ASSERT_EQ(zarble_decode_url_to_array(text, &p), 1);
    EXPECT_EQ(static_cast<int>(p.code[0].op), op);
    EXPECT_EQ(zarble_stack_effect(&p), ZARBLE_OPS[op].pushes - ZARBLE_OPS[op].pops) << op;
  }
}

TEST(ZarbleMachine, TheStackIsARingWhosePointerCarriesOver) {
  ZarbleMachine m{};
  // Underflow wraps: two drops from an empty stack, then push and pop.
  const ZarbleProgram drops = compile("DROP DROP 1");
  EXPECT_EQ(zarble_eval(&m, &drops), 128);
  EXPECT_EQ(m.sp, 254);
  // PICK reaches round the ring: 255 places below n is the entry above n.
  ZarbleMachine r{};
  r.stack[2] = 99;
  EXPECT_EQ(run("5 254 PICK", &r), (std::vector<uint32_t>{5, 99}));
  // A program that leaves one entry each time walks the pointer round the
  // ring and overwrites the oldest entries.
  ZarbleMachine w{};
  const ZarbleProgram keep = compile("t t");
  for (uint32_t i = 0; i < 300; i++) {
    w.t = i;
    zarble_eval(&w, &keep);
  }
  EXPECT_EQ(w.sp, 300 % 256);
  EXPECT_EQ(w.stack[0], 256u) << "entry 0 was written again by the 257th run";
  EXPECT_EQ(w.stack[43], 299u);
}

TEST(ZarbleMachine, SampleIsTheLowByteOfTheTopAndStopsEndIt) {
  ZarbleMachine m{};
  const ZarbleProgram full = compile("0x1FF");
  EXPECT_EQ(zarble_eval(&m, &full), 255 * 128);
  EXPECT_EQ(m.sp, 0) << "the sample is popped";
  const ZarbleProgram empty{};
  EXPECT_EQ(zarble_eval(&m, &empty), 0);
  // A letter without a word stops the evaluation with sample 0; what was
  // pushed before it stays.
  ZarbleProgram stopped{};
  ASSERT_EQ(zarble_decode_url_to_array("!FFaJa", &stopped), 4);
  EXPECT_EQ(zarble_eval(&m, &stopped), 0);
  EXPECT_EQ(m.sp, 2);
  // An instruction slot set to nop by hand stops it the same way.
  ZarbleProgram nop{};
  nop.count = 2;
  nop.code[0] = {ZarbleOp::literal, 7};
  nop.code[1] = {ZarbleOp::nop, 0};
  EXPECT_EQ(zarble_eval(&m, &nop), 0);
  EXPECT_EQ(m.sp, 3);
}

TEST(ZarbleMachine, FusedPairsGiveTheSameSamplesAndStack) {
  const char* sources[] = {
      "t t 8 >> & 3 * 7 / 5 % 1 + 2 - 3 << 1 >> 12 | 6 ^ 9 < 4 > 0 =",
      "0xF0B49078 , 0xC0907860 , t 14 >> 1 & @ t 10 >> 3 & 3 << >> 255 & t * 3 >> 255 &",
      "1 2 3 + 40 PICK 7 0 / 7 0 % DEPTH 2 * 200 ! 200 @ 99 64 >> 1 33 <<",
      "DROP DROP 5 6 SWAP - 250 PICK 8 *",  // wraps below the start of the stack
  };
  for (const char* source : sources) {
    const ZarbleProgram p = compile(source);
    ZarbleProgram fused{};
    zarble_fuse(&p, &fused);
    EXPECT_LT(fused.count, p.count) << source;
    ZarbleMachine a{}, b{};
    for (uint32_t i = 0; i < 300; i++) {
      a.t = b.t = i * 131u;
      ASSERT_EQ(zarble_eval(&a, &p), zarble_eval(&b, &fused)) << source << " at " << i;
    }
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "same stack ring and memory: " << source;
  }
}

}  // namespace
