// Tune texts: decoding "name!code" into a program, the stack effect, and
// writing a program back as words.
#include <cstdio>
#include <cstring>

#include "qor/audio/zarble.h"

namespace {

constexpr const char* UNNAMED = "unnamed";
constexpr int TEXT_BACK_MAX = ZARBLE_MAX_INSTRUCTIONS * 12 + 1;  // "4294967295 " per slot

// Upper case only, so lower-case a..f read as opcode letters, not digits.
bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The text after an optional "...://" prefix.
const char* skip_prefix(const char* text) {
  const char* scheme = std::strstr(text, "://");
  return scheme ? scheme + 3 : text;
}

}  // namespace

int zarble_decode_opcode(char letter) {
  // Without this check, strchr would find the table's own terminator and return 47.
  if (letter == 0) return -1;
  const char* at = std::strchr(ZARBLE_LETTERS, letter);
  return at ? static_cast<int>(at - ZARBLE_LETTERS) : -1;
}

int zarble_decode_number(const char* text, uint32_t* value) {
  uint32_t v = 0;
  int n = 0;
  for (; is_hex_digit(text[n]); n++) {
    const char c = text[n];
    // Wraps mod 2^32: the nine digits "100000000" give 0.
    v = v * 16u + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  if (value) *value = v;
  return n;
}

int zarble_decode_name(const char* text, char* out) {
  int n = 0;
  for (; text[n] && text[n] != '!'; n++) {
    if (!is_name_char(text[n])) return -1;
    // Checked after the character test, so a seventeenth name character gives -2, while a bad
    // character among the first sixteen gives -1.
    if (n >= ZARBLE_NAME_MAX) return -2;
  }
  if (out) {
    // An empty name ("!code") is reported as length 0 but written out as "unnamed".
    if (n == 0) {
      std::snprintf(out, ZARBLE_NAME_MAX + 1, "%s", UNNAMED);
    } else {
      for (int i = 0; i < n; i++) out[i] = text[i] == '_' ? ' ' : text[i];
      out[n] = 0;
    }
  }
  return n;
}

int zarble_decode_code_block(const char* text, ZarbleProgram* program, int max) {
  *program = ZarbleProgram{};
  if (max > ZARBLE_MAX_INSTRUCTIONS) max = ZARBLE_MAX_INSTRUCTIONS;
  const char* c = text;
  if (*c == '$') c++;
  int count = 0;
  while (*c && count < max) {
    if (*c == '.' || *c == '!') {
      c++;
      continue;
    }
    if (is_hex_digit(*c)) {
      uint32_t value = 0;
      // Hex digits are read greedily, so "12" is one literal and "1.2" is two.
      c += zarble_decode_number(c, &value);
      program->code[count++] = {ZarbleOp::literal, value};
      continue;
    }
    const int op = zarble_decode_opcode(*c);
    // Decoding stops at an unknown character without an error and keeps what came before it. Items
    // past `max` are dropped the same way.
    if (op < 0) break;
    program->code[count++] = {static_cast<ZarbleOp>(op), 0};
    c++;
  }
  program->count = count;
  return count;
}

int zarble_decode_url_to_array(const char* text, ZarbleProgram* program) {
  const char* c = skip_prefix(text);
  const int name = zarble_decode_name(c, nullptr);
  if (name < 0) return -1;
  // A text with no '!' fails here. "name!" alone decodes to zero instructions.
  if (c[name] != '!') return -2;
  return zarble_decode_code_block(c + name + 1, program, ZARBLE_MAX_INSTRUCTIONS);
}

int zarble_stack_effect(const ZarbleProgram* program) {
  int effect = 0;
  // Unused slots are nop, with effect 0, so summing all 256 slots matches the counted part: "a8k"
  // gives 1 + 1 - 1 = 1. Fused opcodes and J..Z give -1.
  for (const ZarbleInstruction& in : program->code) {
    const int op = static_cast<int>(in.op);
    if (op >= ZARBLE_WORD_OPS) return -1;
    effect += ZARBLE_OPS[op].pushes - ZARBLE_OPS[op].pops;
  }
  return effect;
}

int check_stack_effect(const char* text) {
  static ZarbleProgram program;  // main thread only; too big for a small stack
  if (!text || zarble_decode_url_to_array(text, &program) < 0) return -1;
  return zarble_stack_effect(&program);
}

const char* zarble_decode_url_to_text(const char* text) {
  static char out[TEXT_BACK_MAX];
  static ZarbleProgram program;
  // Cleared first, so a failed decode returns an empty string. Each call overwrites both statics.
  out[0] = 0;
  if (!text || zarble_decode_url_to_array(text, &program) < 0) return out;
  std::size_t used = 0;
  for (int i = 0; i < program.count; i++) {
    const ZarbleInstruction& in = program.code[i];
    const int op = static_cast<int>(in.op);
    const char* sep = i ? " " : "";
    const int n =
        in.op == ZarbleOp::literal
            ? std::snprintf(out + used, sizeof out - used, "%s%u", sep, static_cast<unsigned>(in.value))
            : std::snprintf(out + used, sizeof out - used, "%s%s", sep,
                            op < ZARBLE_WORD_OPS ? ZARBLE_OPS[op].word : "NOP");
    // Writing stops at the first item snprintf cannot fit.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof out - used) break;
    used += static_cast<std::size_t>(n);
  }
  return out;
}
