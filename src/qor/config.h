// Every fixed limit of the framework, in one place.
#pragma once

#include <cstddef>


// Main loop
constexpr unsigned QOR_DEFAULT_LOGIC_RATE = 60;  // ticks per second
constexpr int QOR_MAX_CATCHUP_TICKS = 4;         // ticks run per loop pass at most

// Input
constexpr int K_COUNT_LIMIT = 98;           // framework key codes 0..97
constexpr int INPUT_QUEUE_SIZE = 256;       // queued platform events (ring)
constexpr int INPUT_HISTORY_SIZE = 256;     // key history (ring, 8-bit index)
constexpr int INPUT_POINTER_COUNT = 20;     // mouse pointer slots
constexpr int INPUT_JOY_COUNT = 8;          // joystick slots
constexpr int INPUT_JOY_AXES = 16;          // axes per joystick record
constexpr int INPUT_JOY_BUTTONS = 256;      // button state bytes per record
constexpr int INPUT_JOY_HATS = 9;           // hats per joystick record

// Files and paths
constexpr std::size_t QOR_PATH_MAX = 1032;  // every built path fits this or fails

// Platform messages
constexpr int PLAT_MSG_POOL_SIZE = 16;
constexpr int PLAT_MSG_PAYLOAD = 64;        // bytes of payload per message

// Drawing
constexpr int SINE_TABLE_SIZE = 8192;
constexpr int POLY_MAX_PENDING = 64;        // points of one polygon
constexpr int POLY_MAX_VERTICES = 10000;    // polygon vertices per frame
constexpr int POLY_MAX_INDICES = 15000;     // polygon indices per frame

// Texture atlas, sprites and text
constexpr int ATLAS_COUNT = 16;             // atlas records (the game uses record 0)
constexpr int ATLAS_DEFAULT_SIDE = 512;     // texture side when none is asked for
constexpr int ATLAS_MAX_SIDE = 4096;        // largest texture side accepted (texel coords are int16)
constexpr int SPRITE_TABLE_SIZE = 8192;     // sprite records; ids are masked with SIZE - 1
constexpr int SPRITE_BATCH_GROW = 64;       // quads added when a batch buffer grows
constexpr int SPRITE_BATCH_LIMIT = 10000;   // quads per batch between flushes
constexpr int GLYPHS_TEXT_MAX = 255;        // characters plotted from one zero-terminated text

// Buttons
constexpr int BUTTON_PAGE_SIZE = 300;       // buttons on one page
constexpr int BUTTON_TEXT_MAX = 256;        // bytes of a label a button style formats

// Particles
constexpr int PARTICLE_POOL_SIZE = 512;     // particle records; a power of two (slots wrap with & SIZE - 1)

// Tune player (bytebeat)
constexpr int ZARBLE_MAX_INSTRUCTIONS = 256;  // instructions of one program
constexpr int ZARBLE_STACK_SIZE = 256;        // ring; the 8-bit stack pointer wraps
constexpr int ZARBLE_MEMORY_SIZE = 256;       // addresses are taken mod 256
constexpr int ZARBLE_INPUT_SLOTS = 9;         // x, y, u, v are slots 0..3
constexpr int ZARBLE_NAME_MAX = 16;           // letters of a tune text's name
constexpr int ZARBLE_WORD_MAX = 15;           // characters of one source word
constexpr int ZARBLE_TITLE_MAX = 40;          // characters of a tune title
constexpr int ZARBLE_SOURCE_MAX = 4096;       // bytes of a tune file that are read
// A compiled tune text: "compiled!" plus at most 3 characters per source
// character (each "-1 " becomes ".FFFFFFFF"), so any 4096-byte file fits.
constexpr int ZARBLE_TEXT_MAX = 9 + 3 * ZARBLE_SOURCE_MAX + 16;
constexpr float ZARBLE_DEFAULT_RATE = 8000.0f;   // t steps per second
constexpr float ZARBLE_MAX_RATE = 1000000.0f;    // t steps per second, upper clamp
constexpr int ZARBLE_TUNE_FILES_MAX = 100;    // data/tune.txt, data/tune1.txt .. tune99.txt
// Audio
constexpr int AUDIO_DEFAULT_RATE = 22050;   // samples per second
constexpr int AUDIO_DEFAULT_FRAMES = 512;   // device buffer frames at 22050 Hz
constexpr int AUDIO_SYNTHBUF_FRAMES = 65536; // synthesizer frames rendered per pass of the mixer
constexpr int SYN_MODULE_COUNT = 256;       // modules of one synthesizer
constexpr int SYN_BLOCK = 128;              // samples the synthesizer renders per block
constexpr int SYNTH_EFFECT_TABLE_SIZE = 32; // effect slot records
constexpr int SYNTH_EFFECT_FIRST_SLOTS = 10;     // slots before the first set-up
constexpr int SYNTH_EFFECT_FIRST_PER_SLOT = 10;  // modules per slot before the first set-up
constexpr int SYNTH_EFFECT_DEFAULT_SLOTS = 4;    // slots asked for with 0
constexpr int SYNTH_EFFECT_DEFAULT_PER_SLOT = 8; // modules per slot asked for with 0
constexpr int SYNTH_EFFECT_SWEEP_TICKS = 60;     // logic ticks between idle sweeps (one second)
constexpr int WAVE_VOICE_COUNT = 32;        // wave-sample voices
constexpr long WAVE_MAX_DATA_BYTES = 64L << 20;  // largest sample data a WAV may hold
constexpr int AUDIO_RENDER_MAX_TICK_FRAMES = 8192;  // frames of one logic tick in offline rendering
