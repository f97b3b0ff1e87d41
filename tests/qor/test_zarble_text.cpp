// Tune sources and tune texts: the word compiler, the $ directives, the
// decoder of "name!code" and the stack effect.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "qor/audio/zarble.h"

namespace {

// One compile expectation: a source and the exact tune text it must produce.
struct CompileCase {
  const char* source;
  const char* text;  // null: the compile fails
};

TEST(ZarbleCompile, WordsNumbersCommentsAndCase) {
  // Each word becomes one letter and each number becomes upper-case hex, with '.' only between two
  // numbers in a row. Negatives become 32-bit two's complement, and values outside
  // -2147483648..4294967295 are clamped. Parenthesised comments are skipped, and an unclosed
  // comment runs to the end of the source.
  const CompileCase cases[] = {
      {"t t 8 >> &", "compiled!aa8kl"},
      {"t 10 *", "compiled!aAd"},
      {"3 4", "compiled!3.4"},
      {"3 NOP 4", "compiled!3.4"},                 // NOP is the separator
      {"dup Dup DUP swap Pick", "compiled!ppprq"}, // any case
      {"T X Y U V I", "compiled!axyzGI"},
      {"0xff 0XfF 0x0", "compiled!FF.FF.0"},
      {"-1", "compiled!FFFFFFFF"},
      {"-2147483648 -2147483649", "compiled!80000000.80000000"},  // clamped
      {"4294967295 4294967296 0x1FFFFFFFF", "compiled!FFFFFFFF.FFFFFFFF.FFFFFFFF"},
      {"+7", "compiled!7"},
      {"t (a comment, 8 words) t", "compiled!aa"},
      {"t (never closed", "compiled!a"},
      {"\tt\r\n\v\f8\n", "compiled!a8"},
      {"", "compiled!"},
      // A word is at most 15 characters; the rest is the next word.
      {"0x0000000000000012", "compiled!0.C"},
      {"t foo", nullptr},
      {"0x", nullptr},
      {"0xG", nullptr},
      {"--1", nullptr},
      {"t(", nullptr},
  };
  for (const CompileCase& c : cases) {
    const char* text = zarble_encode(c.source);
    if (c.text) {
      ASSERT_NE(text, nullptr) << c.source;
      EXPECT_STREQ(text, c.text) << c.source;
    } else {
      EXPECT_EQ(text, nullptr) << c.source;
    }
  }
  // "t(" is the wrong case (the word is not "t"), while "t ( x )" is right.
  EXPECT_STREQ(zarble_encode("t ( x )"), "compiled!a");
}

TEST(ZarbleCompile, AFailureNamesTheWordAndItsLine) {
  char out[64];
  ZarbleCompileError error;
  EXPECT_EQ(zarble_encode_ex("t\nt 8 >>\n  frob &", out, sizeof out, &error), -1);
  EXPECT_STREQ(error.word, "frob");
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(error.offset, 11);
  EXPECT_FALSE(error.too_long);
  // An output that does not fit fails too, and leaves an empty text.
  char small[12];
  // "compiled!aa" is 11 characters and fits 12 bytes with its terminator; "t t t" would need 13.
  EXPECT_EQ(zarble_encode_ex("t t", small, sizeof small, &error), 11);
  EXPECT_EQ(zarble_encode_ex("t t t", small, sizeof small, &error), -1);
  EXPECT_TRUE(error.too_long);
  EXPECT_STREQ(small, "");
}

TEST(ZarbleCompile, TheWorstFileOfNegativesFitsTheTextBuffer) {
  // Each "-1 " becomes ".FFFFFFFF": the largest growth a source can have.
  std::string source;
  while (source.size() + 3 <= ZARBLE_SOURCE_MAX) source += "-1 ";
  const char* text = zarble_encode(source.c_str());
  ASSERT_NE(text, nullptr);
  // 9 for "compiled!", then 9 per "-1" (eight F's plus a '.'), minus 1 because the first number
  // has no separator before it.
  EXPECT_EQ(std::strlen(text), 9 + (source.size() / 3) * 9 - 1);
  // Beyond what a file can hold the compile fails instead of overrunning.
  std::string huge(4 * ZARBLE_SOURCE_MAX, ' ');
  for (std::size_t i = 0; i + 3 <= huge.size(); i += 3) huge.replace(i, 3, "-1 ");
  EXPECT_EQ(zarble_encode(huge.c_str()), nullptr);
}

TEST(ZarbleDirectives, AreCarriedOutAndBlanked) {
  char source[] =
      "$\"Night Market\" $0 (comment) $a 50 $r 11025 $x 3 $y-2 $u $V 9 ) t";
  ZarbleDirectives d;
  // Reads the $ directives into d and blanks them out of the source, so the compile below sees
  // only t. The four input directives $x, $y, $u and $V, matched in any case, set the four low
  // bits of input_mask.
  zarble_prepare_source(source, &d);
  EXPECT_STREQ(d.title, "Night Market");
  EXPECT_TRUE(d.reset);
  EXPECT_TRUE(d.has_volume);
  EXPECT_EQ(d.volume, 50);
  EXPECT_TRUE(d.has_rate);
  EXPECT_EQ(d.rate, 11025);
  EXPECT_EQ(d.input_mask, 0xF);
  EXPECT_EQ(d.inputs[0], 3);
  EXPECT_EQ(d.inputs[1], -2);
  EXPECT_EQ(d.inputs[2], 0) << "no number reads as 0";
  EXPECT_EQ(d.inputs[3], 9);
  EXPECT_STREQ(zarble_encode(source), "compiled!a") << "only the code is left: [" << source << "]";

  zarble_reset();
  zarble_set_input(0, 100);
  // Volume 50 is read as a percentage, giving 0.5. The directive's input 3 replaces the 100 set
  // just before.
  zarble_apply_directives(&d);
  EXPECT_FLOAT_EQ(zarble_volume(), 0.5f);
  EXPECT_FLOAT_EQ(zarble_rate(), 11025.0f);
  EXPECT_EQ(zarble_input(0), 3u);
  // The input -2 is stored as its unsigned 32-bit form.
  EXPECT_EQ(zarble_input(1), 0xFFFFFFFEu);
  EXPECT_EQ(zarble_input(3), 9u);
}

struct DirectiveCase {
  // The volume and rate expected after the directives are applied to a freshly reset player.
  const char* source;
  float volume, rate;
  const char* title;
};

TEST(ZarbleDirectives, NumbersAreClampedAndTitlesCut) {
  const DirectiveCase cases[] = {
      {"$a", 0.0f, 8000.0f, ""},
      {"$a 500", 1.0f, 8000.0f, ""},
      {"$a -300", -1.0f, 8000.0f, ""},
      {"$r", 1.0f, 0.0f, ""},
      {"$r -5", 1.0f, 0.0f, ""},
      {"$r 99999999999999", 1.0f, 1000000.0f, ""},
      {"$\"0123456789012345678901234567890123456789TOO LONG\"", 1.0f, 8000.0f,
       "0123456789012345678901234567890123456789"},
      {"$\"never closed", 1.0f, 8000.0f, "never closed"},
  };
  for (const DirectiveCase& c : cases) {
    char source[128];
    std::snprintf(source, sizeof source, "%s", c.source);
    ZarbleDirectives d;
    zarble_prepare_source(source, &d);
    zarble_reset();
    zarble_apply_directives(&d);
    EXPECT_FLOAT_EQ(zarble_volume(), c.volume) << c.source;
    EXPECT_FLOAT_EQ(zarble_rate(), c.rate) << c.source;
    EXPECT_STREQ(d.title, c.title) << c.source;
    // Every case leaves only blanks, which compile to the empty tune.
    EXPECT_STREQ(zarble_encode(source), "compiled!") << c.source;
  }
}

TEST(ZarbleDirectives, AnUnknownDirectiveStaysForTheCompileToName) {
  char source[] = "t $q 4";
  ZarbleDirectives d;
  // $q is not a directive, so prepare_source leaves it in place, and the compile then fails naming
  // it.
  zarble_prepare_source(source, &d);
  char out[64];
  ZarbleCompileError error;
  EXPECT_EQ(zarble_encode_ex(source, out, sizeof out, &error), -1);
  EXPECT_STREQ(error.word, "$q");
}

TEST(ZarbleDecode, NamesPrefixesAndSeparators) {
  char name[ZARBLE_NAME_MAX + 1];
  // An underscore decodes to a space. Too long a name gives -2, a character outside the name
  // alphabet gives -1, and an empty name gives 0 and "unnamed".
  EXPECT_EQ(zarble_decode_name("Sixteen_letters_!a", name), 16);
  EXPECT_STREQ(name, "Sixteen letters ");
  EXPECT_EQ(zarble_decode_name("Seventeen_letters!a", name), -2);
  EXPECT_EQ(zarble_decode_name("bad name!a", name), -1);
  EXPECT_EQ(zarble_decode_name("!a", name), 0);
  EXPECT_STREQ(name, "unnamed");

  ZarbleProgram p{};
  // The URL decoder returns -1 for a bad name, -2 when there is no '!', and otherwise the number
  // of items decoded.
  EXPECT_EQ(zarble_decode_url_to_array("Seventeen_letters!a", &p), -1) << "a bad name";
  EXPECT_EQ(zarble_decode_url_to_array("bad-name!a", &p), -1);
  EXPECT_EQ(zarble_decode_url_to_array("no_bang", &p), -2);
  EXPECT_EQ(zarble_decode_url_to_array("!", &p), 0);
  // Prefix up to "://" skipped, a leading '$' ignored, '.' and '!' separate.
  EXPECT_EQ(zarble_decode_url_to_array("tune://x!$a1A.2!3Bd", &p), 5);
  EXPECT_EQ(p.code[0].op, ZarbleOp::t);
  EXPECT_EQ(p.code[1].value, 0x1Au);
  EXPECT_EQ(p.code[2].value, 2u);
  EXPECT_EQ(p.code[3].value, 0x3Bu);
  EXPECT_EQ(p.code[4].op, ZarbleOp::mul);
  // Decoding stops at the first character that is no item.
  EXPECT_EQ(zarble_decode_url_to_array("!aa8klBAD#aaaa", &p), 6);
  EXPECT_EQ(p.code[5].value, 0xBADu);
  // Hex digits past 32 bits keep the low 32.
  uint32_t v = 0;
  // All 11 digits are consumed, and only the last eight survive the shifts into 32 bits.
  EXPECT_EQ(zarble_decode_number("123456789AB", &v), 11);
  EXPECT_EQ(v, 0x456789ABu);
  // Lower-case letters are opcodes rather than digits, so nothing is consumed.
  EXPECT_EQ(zarble_decode_number("abc", &v), 0) << "lower case is not hex";
}

TEST(ZarbleDecode, EveryLetterHasItsOpcode) {
  for (int op = 0; op < ZARBLE_ALL_OPS; op++) EXPECT_EQ(zarble_decode_opcode(ZARBLE_LETTERS[op]), op);
  for (char c : std::string("ABCDEF0123456789!#$ \n")) EXPECT_EQ(zarble_decode_opcode(c), -1) << c;
  EXPECT_EQ(zarble_decode_opcode(0), -1);
}

TEST(ZarbleDecode, ATuneLongerThan256InstructionsKeepsTheFirst256) {
  std::string source;
  for (int i = 0; i < 300; i++) source += "t ";
  const char* text = zarble_encode(source.c_str());
  ASSERT_NE(text, nullptr);
  ZarbleProgram p{};
  // The 300 pushes are cut to ZARBLE_MAX_INSTRUCTIONS, and each one kept adds 1 to the stack
  // effect.
  EXPECT_EQ(zarble_decode_url_to_array(text, &p), ZARBLE_MAX_INSTRUCTIONS);
  EXPECT_EQ(zarble_stack_effect(&p), ZARBLE_MAX_INSTRUCTIONS);
  EXPECT_EQ(check_stack_effect(text), ZARBLE_MAX_INSTRUCTIONS);
}

TEST(ZarbleDecode, StackEffectAndWordsBack) {
  // t t 8 pushes three values, and >> and & each pop two and push one: 3 - 1 - 1 = 1. The four &s
  // alone give -4, as no underflow is checked.
  EXPECT_EQ(check_stack_effect("compiled!aa8kl"), 1);
  EXPECT_EQ(check_stack_effect("compiled!ac"), 0);
  EXPECT_EQ(check_stack_effect("compiled!llll"), -4);
  EXPECT_EQ(check_stack_effect("compiled!aJ"), -1) << "J has no word";
  EXPECT_EQ(check_stack_effect("no bang"), -1);
  EXPECT_EQ(check_stack_effect(nullptr), -1);
  EXPECT_STREQ(zarble_decode_url_to_text("compiled!aa8kl"), "t t 8 >> &");
  // Numbers come back in decimal and words in lower case, separated by single spaces.
  EXPECT_STREQ(zarble_decode_url_to_text("!bFFFFFFFFxGHI"), "0 4294967295 x v , i");
  EXPECT_STREQ(zarble_decode_url_to_text("bad name!a"), "");
}

}  // namespace
