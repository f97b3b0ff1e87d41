// The tune player: bytebeat music from a tiny stack program.
//
// A tune is a postfix program evaluated once for every step of a time
// counter t (8000 steps a second unless the tune asks otherwise); the low 8
// bits of the value it leaves on the stack become the sample. Three forms of
// a tune exist:
//
//   source      what a tune file holds: words such as `t 8 >> &`, decimal,
//               negative and 0x numbers, (comments) and $ directives;
//   tune text   the compact form the player takes: "name!code", where the
//               code is one letter per opcode and upper-case hex literals
//               ("compiled!aa8kl");
//   program     up to 256 decoded instructions.
//
// zarble_prepare_source and zarble_encode turn a source into a tune text;
// zarble_play_url hands a tune text to the player, which decodes it into its
// own program at the start of its next callback.
//
// Threads: the main thread calls everything here; the audio thread runs only
// zarbleplayer_callback. The tune text, the program and the machine state
// are handed over under the audio device lock (the player keeps its own copy
// of the text); inputs, volume and rate are atomics the callback reads once
// per buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qor/audio/zarble_ops.h"
#include "qor/config.h"

struct ZarbleInstruction {
  ZarbleOp op;     // ZarbleOp::nop in unused slots
  uint32_t value;  // the pushed value of a literal, else 0
};

struct ZarbleProgram {
  ZarbleInstruction code[ZARBLE_MAX_INSTRUCTIONS];  // slots past count are zero
  int count;                                        // 0 .. 256
};

// The evaluation state of one player: a 256-entry stack ring whose 8-bit
// pointer carries over from one evaluation to the next, 256 memory cells and
// the time counter.
struct ZarbleMachine {
  uint32_t stack[ZARBLE_STACK_SIZE];
  uint32_t memory[ZARBLE_MEMORY_SIZE];
  uint32_t inputs[ZARBLE_INPUT_SLOTS];  // x, y, u, v, then 5 spare slots
  uint32_t t;                           // time counter, wraps at 2^32
  uint8_t sp;                           // next free stack entry; top is sp - 1
};

// --- Evaluation (no shared state) --------------------------------------------
// Runs the program once. Returns the raw sample: (low 8 bits of the top) x 128,
// popped, for a program that ran to its end; 0 for an empty program or one
// stopped by an opcode without a word (nop, J..Z).
int zarble_eval(ZarbleMachine* machine, const ZarbleProgram* program);
// The same program with each literal that is followed by a binary operator
// merged into it (fewer steps, same results and stack contents). The player
// runs its programs in this form.
void zarble_fuse(const ZarbleProgram* in, ZarbleProgram* out);

// --- Tune texts ------------------------------------------------------------------
// The opcode of a tune letter (0 .. 46), or -1.
int zarble_decode_opcode(char letter);
// Reads upper-case hex digits into *value (wrapping at 32 bits). Returns the
// number of digits read.
int zarble_decode_number(const char* text, uint32_t* value);
// The name before "!": its length, -1 for a character that is not a letter,
// digit or '_', -2 when longer than 16. `out` (17 bytes, may be null)
// receives it with '_' as blanks, "unnamed" when empty.
int zarble_decode_name(const char* text, char* out);
// Decodes code letters and literals into program (cleared first) until the
// end, `max` items, or a character that is none of separator, hex digit or
// tune letter. Returns the instruction count.
int zarble_decode_code_block(const char* text, ZarbleProgram* program, int max);
// A whole tune text: instruction count, -1 for a bad name, -2 when no "!"
// follows the name.
int zarble_decode_url_to_array(const char* text, ZarbleProgram* program);
// Pushes minus pops over all 256 slots; -1 when an opcode has no word.
int zarble_stack_effect(const ZarbleProgram* program);
// Decodes a tune text and answers its stack effect; -1 when it does not decode.
int check_stack_effect(const char* text);
// The program of a tune text written back as words and decimal numbers, in a
// static buffer (empty when the text does not decode).
const char* zarble_decode_url_to_text(const char* text);

// --- Sources -----------------------------------------------------------------------
// What the $ directives of a source asked for.
struct ZarbleDirectives {
  char title[ZARBLE_TITLE_MAX + 1];  // from $"...", empty when none
  bool reset;                        // $0 seen
  bool has_volume, has_rate;
  int volume;                        // $a: percent
  int rate;                          // $r: t steps per second
  uint16_t input_mask;               // bit s: $x/$y/$u/$v set slot s
  int32_t inputs[4];
};

// Blanks, in place, every (comment), every stray ")" and every $ directive,
// recording the directives. Numbers after a directive are decimal (optional
// blanks and sign first, no number reads as 0), clamped to 32 bits. An
// unknown directive is left in place, so the compile names it.
void zarble_prepare_source(char* source, ZarbleDirectives* out);
// Carries the directives out on the player: $0 resets t, stack and memory;
// volume, rate and inputs are set.
void zarble_apply_directives(const ZarbleDirectives* directives);

struct ZarbleCompileError {
  int offset;                          // of the word that failed, -1 for none
  int line;                            // 1-based line of that word
  bool too_long;                       // the tune text did not fit
  char word[ZARBLE_WORD_MAX + 1];      // the word that is neither opcode nor number
};

// Compiles a prepared source into "compiled!..." in out[cap]. Returns the text
// length, or -1 (with *error filled when given) for an unknown word or an
// output that does not fit.
int zarble_encode_ex(const char* source, char* out, std::size_t cap, ZarbleCompileError* error);
// The same into a static buffer of ZARBLE_TEXT_MAX + 1 bytes; null on failure.
const char* zarble_encode(const char* source);

// --- The player ------------------------------------------------------------------
// Everything zeroed, volume 1, rate 8000, nothing to play. Takes the audio lock.
void zarble_reset();
// Zeroes stack, stack pointer, memory and t. Takes the audio lock.
void zarble_reset_t();
// Copies text (null: nothing) to be decoded at the start of the next
// callback. Returns whether an earlier text was still waiting. Takes the
// audio lock.
int zarble_play_url(const char* text);
void zarble_set_volume(float volume);   // clamped to -1 .. 1
float zarble_volume();
void zarble_set_rate(float rate);       // t steps per second, clamped to 0 .. 1e6
float zarble_rate();
void zarble_set_input(int slot, int32_t value);  // slots 0 .. 8; others ignored
uint32_t zarble_input(int slot);                 // 0 outside 0 .. 8
// The player's time counter (read under the audio lock; for tools and tests).
uint32_t zarble_t();
// The audio callback part: adds the tune to both channels of `frames`
// interleaved stereo frames at `rate` frames a second.
void zarbleplayer_callback(int16_t* stream, int frames, int rate);
