// The synthesizer's sample loop.
//
// Every module kind is one function, compute<K>, that advances a module by
// one sample from its input values. Two renderers call the same functions:
//  - by block (the usual case): module by module over a block of up to
//    SYN_BLOCK samples, so a module's kind is looked at once a block and its
//    state stays in registers. Modules go in dependency order (a module
//    after those it reads); two independent modules of one kind share a
//    loop so their one-sample feedback chains overlap;
//  - sample by sample, in index order, for the blocks where a module reads a
//    later module that has inputs of its own (a one-sample feedback loop) or
//    a sync input.
// Both give the same samples bit for bit: a module reading a later module
// gets that module's previous sample in both, each noise module draws from
// its own generator, and the mix is summed in index order in both.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "qor/audio/synth.h"

namespace {

// The per-sample code is inlined into the row loops.
#define SYN_INLINE [[gnu::always_inline]] inline

// Modules rendered side by side. Two overlap the feedback chains well;
// more run out of registers.
constexpr int GROUP_MAX = 2;

bool is_kind(int8_t k) {
  switch (k) {
    case '#': case '*': case '+': case 'A': case 'C': case 'H':
    case 'L': case 'N': case 'P': case 'R': case 'S': case 'T':
      return true;
    default:
      return false;
  }
}

bool connected(int in) { return in >= 0; }

// Brings a phase back into 0..1 when it left it (or reached an end), else
// follows a hard sync. Sets `wrapped` accordingly.
SYN_INLINE void wrap_phase(SynthModule& m, bool synced) {
  if (m.phase >= 1.0f || m.phase <= 0.0f) {
    float f = m.phase - std::trunc(m.phase);
    if (f < 0) f += 1.0f;
    m.phase = f;
    m.wrapped = 1;
  } else if (synced) {
    m.phase = 1.0f - m.duty / 2.0f;
    m.wrapped = 1;
  } else {
    m.wrapped = 0;
  }
}

// The input readers: a(), b(), c(), freq(), duty() are the values of the
// module's connected inputs as the module being computed sees them;
// synced() is its sync source's wrapped flag.
struct SampleInputs {
  const Synth* s;
  const SynthModule* m;
  bool has_a() const { return m->in_a >= 0; }
  bool has_b() const { return m->in_b >= 0; }
  bool has_c() const { return m->in_c >= 0; }
  bool has_freq() const { return m->in_freq >= 0; }
  bool has_duty() const { return m->in_duty >= 0; }
  float value(int j) const { return s->modules[j].output; }
  float a() const { return value(m->in_a); }
  float b() const { return value(m->in_b); }
  float c() const { return value(m->in_c); }
  float freq() const { return value(m->in_freq); }
  float duty() const { return value(m->in_duty); }
  bool synced() const { return s->modules[m->in_c].wrapped != 0; }
};

// In a block, module j's row holds its output before the block at [0] and
// its output at sample n at [n + 1]; a later module's value is the
// previous sample's. The rows are resolved once per module and block.
struct BlockInputs {
  const float* rows[5] = {};  // a, b, c, freq, duty; null when not connected
  int n = 0;                  // sample within the block
  bool has_a() const { return rows[0] != nullptr; }
  bool has_b() const { return rows[1] != nullptr; }
  bool has_c() const { return rows[2] != nullptr; }
  bool has_freq() const { return rows[3] != nullptr; }
  bool has_duty() const { return rows[4] != nullptr; }
  void wire(const Synth* s, int k) {
    const SynthModule& m = s->modules[k];
    const int ins[5] = {m.in_a, m.in_b, m.in_c, m.in_freq, m.in_duty};
    for (int i = 0; i < 5; i++) {
      const int j = ins[i];
      if (j >= 0) rows[i] = s->block[j] + (j < k ? 1 : 0);
    }
  }
  float a() const { return rows[0][n]; }
  float b() const { return rows[1][n]; }
  float c() const { return rows[2][n]; }
  float freq() const { return rows[3][n]; }
  float duty() const { return rows[4][n]; }
  bool synced() const { return false; }  // blocks with sync render sample by sample
};

// A module that reads nothing, in a block: every input test is settled at
// compile time.
struct NoInputs {
  int n = 0;
  void wire(const Synth*, int) {}
  static constexpr bool has_a() { return false; }
  static constexpr bool has_b() { return false; }
  static constexpr bool has_c() { return false; }
  static constexpr bool has_freq() { return false; }
  static constexpr bool has_duty() { return false; }
  static float a() { return 0; }
  static float b() { return 0; }
  static float c() { return 0; }
  static float freq() { return 0; }
  static float duty() { return 0; }
  static bool synced() { return false; }
};

template <class In>
float amplitude_of(const SynthModule& m, const In& in) {
  return in.has_a() ? in.a() : m.amplitude;
}
template <class In>
float offset_of(const SynthModule& m, const In& in) {
  return in.has_b() ? in.b() : m.offset;
}
template <class In>
bool sync_of(const In& in) {
  return in.has_c() && in.synced();
}

// One sub-step of a pulse or triangle: advance, follow the duty and
// frequency inputs, wrap, then the value.
template <char K, class In>
SYN_INLINE float wave_step(SynthModule& m, const In& in, float amp, float off, float over) {
  m.phase += m.increment;
  if (in.has_duty()) {
    m.duty = std::fabs(in.duty());
    if constexpr (K == 'T') {
      m.rise = syn_triangle_slope(m.duty);
      m.fall = syn_triangle_slope(1.0f - m.duty);
    }
  }
  if (in.has_freq()) m.increment = over == 1.0f ? in.freq() : in.freq() / over;
  wrap_phase(m, sync_of(in));
  if constexpr (K == 'P') {
    return (m.duty > m.phase ? 1.0f : -1.0f) * amp + off;
  } else {
    // Falling from +1 at phase 0 to -1 at the duty, rising back to +1 at 1:
    // the larger of the two lines is the one in force (no branch on the
    // phase, which would flip every half period).
    const float falling = 1.0f - m.phase * m.rise;
    const float rising = 1.0f - (1.0f - m.phase) * m.fall;
    return std::max(falling, rising) * amp + off;
  }
}

// The synthesizer-wide settings a module's step reads, copied once per row
// so the compiler can keep them in registers.
struct Tuning {
  float resonance_scale;
  unsigned oversample;
};

template <char K, class In>
SYN_INLINE float compute(const Tuning& t, SynthModule& m, const In& in) {
  if constexpr (K == '#') {
    return m.p0;
  } else if constexpr (K == '*' || K == '+') {
    if (!in.has_a() || !in.has_b()) return 0.0f;
    return K == '*' ? in.a() * in.b() : in.a() + in.b();
  } else if constexpr (K == 'A') {
    switch (m.stage) {
      case 'a':
        m.level += m.p1;
        if (m.level >= 1.0f) {
          m.level = 1.0f;
          m.stage = 'd';
        }
        break;
      case 'd':
        m.level -= m.p2;
        if (m.level <= m.p3) {
          m.level = m.p3;
          m.stage = 's';
        }
        break;
      case 's':
        if (!m.hold) m.stage = 'r';
        break;
      case 'r':
        m.level -= m.release;
        if (m.level <= 0.0f) {
          m.level = 0.0f;
          m.stage = 'f';
        }
        break;
      default:
        // Finished: the envelope switches itself off.
        m.finished = 1;
        m.kind = static_cast<int8_t>(-'A');
        m.level = 0.0f;
        break;
    }
    return in.has_a() ? m.level * in.a() : m.level;
  } else if constexpr (K == 'C') {
    if (!in.has_a()) return 0.0f;
    int bits = m.bits;
    if (in.has_b()) {
      const float b = in.b() * 16.0f;
      bits = b >= 16.0f ? 16 : (b >= 1.0f ? static_cast<int>(b) : 1);
    }
    float x = in.a();
    x = std::isnan(x) ? 0.0f : std::clamp(x, -65536.0f, 65536.0f);
    const int shift = 16 - std::clamp(bits, 1, 16);
    const int sample = static_cast<int>(x * 32767.0f);
    return static_cast<float>((sample >> shift) * (1 << shift)) / 32767.0f;
  } else if constexpr (K == 'H') {
    if (in.has_b()) m.p0 = std::fabs(in.b());
    const float x = in.has_a() ? in.a() : 0.0f;
    // c (x + y1 - x1), grouped so only one add and one multiply follow y1.
    const float v = m.p0 * (m.output + (x - m.p2));
    m.p2 = x;
    return v;
  } else if constexpr (K == 'L') {
    if (in.has_b()) m.p0 = std::fabs(in.b());
    if (in.has_c()) m.p1 = std::fabs(in.c());
    const float x = in.has_a() ? in.a() : 0.0f;
    // y1 + c (x - y1) + r (y1 - y2), as (1 - c + r) y1 + (c x - r y2): only
    // one multiply and one add follow the previous output.
    const float r = t.resonance_scale * m.p1;
    const float y1 = m.output;
    const float v = (1.0f - m.p0 + r) * y1 + (m.p0 * x - r * m.p3);
    m.p3 = y1;
    return v;
  } else if constexpr (K == 'R') {
    float v = m.output + m.p2;
    if ((m.p2 > 0 && v >= m.p1) || (m.p2 <= 0 && v <= m.p1)) {
      v = m.p1;
      m.finished = 1;
    }
    return v;
  } else if constexpr (K == 'S') {
    m.phase += m.increment;
    if (in.has_freq()) m.increment = in.freq();
    wrap_phase(m, sync_of(in));
    const float v = static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(m.phase)));
    return v * amplitude_of(m, in) + offset_of(m, in);
  } else if constexpr (K == 'N') {
    m.phase += m.increment;
    if (in.has_freq()) m.increment = in.freq() * 16.0f;
    if (m.phase >= 1.0f || m.phase <= 0.0f) {
      float f = m.phase - std::trunc(m.phase);
      if (f < 0) f += 1.0f;
      m.phase = f;
      m.wrapped = 1;
      m.seed = syn_noise_step(m.seed);
      m.held = syn_noise_value(m.seed);
    } else {
      m.wrapped = 0;
    }
    return m.held * amplitude_of(m, in) + offset_of(m, in);
  } else if constexpr (K == 'P' || K == 'T') {
    const unsigned over = t.oversample;
    const float amp = amplitude_of(m, in);
    const float off = offset_of(m, in);
    if (over == 1) return wave_step<K>(m, in, amp, off, 1.0f);
    float sum = 0.0f;
    for (unsigned o = 0; o < over; o++) sum += wave_step<K>(m, in, amp, off, static_cast<float>(over));
    return sum / static_cast<float>(over);
  }
}

// Advances one module by one sample, sample by sample.
void compute_sample(Synth* s, SynthModule& m) {
  const SampleInputs in{s, &m};
  const Tuning t{s->resonance_scale, s->oversample};
  float v = 0;
  switch (m.kind) {
    case '#': v = compute<'#'>(t, m, in); break;
    case '*': v = compute<'*'>(t, m, in); break;
    case '+': v = compute<'+'>(t, m, in); break;
    case 'A': v = compute<'A'>(t, m, in); break;
    case 'C': v = compute<'C'>(t, m, in); break;
    case 'H': v = compute<'H'>(t, m, in); break;
    case 'L': v = compute<'L'>(t, m, in); break;
    case 'N': v = compute<'N'>(t, m, in); break;
    case 'P': v = compute<'P'>(t, m, in); break;
    case 'R': v = compute<'R'>(t, m, in); break;
    case 'S': v = compute<'S'>(t, m, in); break;
    case 'T': v = compute<'T'>(t, m, in); break;
    default: return;
  }
  m.output = v;
}

// Runs W modules of kind K (none reading another) over samples 0..len-1 of
// the block, side by side: their one-sample feedback chains (a filter's
// previous output, a phase, a level) then overlap instead of queueing.
// Each module is worked on as a local copy, so the rows written cannot
// alias its state. Sets running[k] to the samples module k ran for (an
// envelope may switch itself off).
template <char K, int W, class In>
void compute_rows(Synth* s, const int* ks, int len, int* running) {
  const Tuning t{s->resonance_scale, s->oversample};
  SynthModule m[W];
  In in[W];
  float* row[W];
  int stop[W];
  for (int w = 0; w < W; w++) {
    m[w] = s->modules[ks[w]];
    in[w].wire(s, ks[w]);
    row[w] = s->block[ks[w]] + 1;
    stop[w] = len;
  }
  for (int n = 0; n < len; n++) {
#pragma GCC unroll 2
    for (int w = 0; w < W; w++) {
      if constexpr (K == 'A') {
        if (n >= stop[w]) continue;
      }
      in[w].n = n;
      const float v = compute<K>(t, m[w], in[w]);
      m[w].output = v;
      row[w][n] = v;
      if constexpr (K == 'A') {
        if (m[w].kind <= 0) stop[w] = n + 1;
      }
    }
  }
  for (int w = 0; w < W; w++) {
    std::fill(row[w] + stop[w], row[w] + len, m[w].output);
    s->modules[ks[w]] = m[w];
    running[ks[w]] = stop[w];
  }
}

template <char K>
void compute_group(Synth* s, const int* ks, int width, bool free, int len, int* running) {
  if (free) {
    if (width == 2) {
      compute_rows<K, 2, NoInputs>(s, ks, len, running);
    } else {
      compute_rows<K, 1, NoInputs>(s, ks, len, running);
    }
  } else if (width == 2) {
    compute_rows<K, 2, BlockInputs>(s, ks, len, running);
  } else {
    compute_rows<K, 1, BlockInputs>(s, ks, len, running);
  }
}

// A group of running modules of one kind, none reading another.
struct Group {
  int8_t kind = 0;
  int width = 0;          // 1..GROUP_MAX
  bool free = false;      // its modules read nothing
  int ks[GROUP_MAX] = {};
};

void compute_block_group(Synth* s, const Group& g, int len, int* running) {
  switch (g.kind) {
    case '#': compute_group<'#'>(s, g.ks, g.width, g.free, len, running); break;
    case '*': compute_group<'*'>(s, g.ks, g.width, g.free, len, running); break;
    case '+': compute_group<'+'>(s, g.ks, g.width, g.free, len, running); break;
    case 'A': compute_group<'A'>(s, g.ks, g.width, g.free, len, running); break;
    case 'C': compute_group<'C'>(s, g.ks, g.width, g.free, len, running); break;
    case 'H': compute_group<'H'>(s, g.ks, g.width, g.free, len, running); break;
    case 'L': compute_group<'L'>(s, g.ks, g.width, g.free, len, running); break;
    case 'N': compute_group<'N'>(s, g.ks, g.width, g.free, len, running); break;
    case 'P': compute_group<'P'>(s, g.ks, g.width, g.free, len, running); break;
    case 'R': compute_group<'R'>(s, g.ks, g.width, g.free, len, running); break;
    case 'S': compute_group<'S'>(s, g.ks, g.width, g.free, len, running); break;
    case 'T': compute_group<'T'>(s, g.ks, g.width, g.free, len, running); break;
  }
}

bool reads_nothing(const SynthModule& m) {
  return m.in_a < 0 && m.in_b < 0 && m.in_c < 0 && m.in_freq < 0 && m.in_duty < 0;
}

bool is_oscillator(int8_t kind) { return kind == 'S' || kind == 'P' || kind == 'T'; }

// How a block renders the running modules. By block, they go in groups by
// level: a module's level is one more than the highest level among the
// running modules it reads (0 without running inputs), so every group only
// reads groups before it.
struct Plan {
  bool by_block = false;
  int group_count = 0;
  Group groups[SYN_MODULE_COUNT];
  int mixed_count = 0;
  int mixed[SYN_MODULE_COUNT];    // running mixed modules in index order
};

// Whether the modules can be rendered module by module: every module
// reading a later one reads a running module without inputs (which is then
// rendered first), and no oscillator follows a sync input. Fills the rows
// of stopped modules that running ones read.
bool can_render_by_block(Synth* s, int count) {
  for (int k = 0; k < count; k++) {
    const SynthModule& m = s->modules[k];
    if (!is_kind(m.kind)) continue;
    if (is_oscillator(m.kind) && connected(m.in_c)) return false;
    for (int j : {m.in_a, m.in_b, m.in_c, m.in_freq, m.in_duty}) {
      if (!connected(j)) continue;
      const SynthModule& src = s->modules[j];
      if (!is_kind(src.kind)) {
        // A stopped module keeps its last output all block long.
        std::fill(s->block[j], s->block[j] + SYN_BLOCK + 1, src.output);
      } else if (j >= k && (j == k || !reads_nothing(src))) {
        return false;
      }
    }
  }
  return true;
}

// Index of a kind letter among the twelve, for ordering groups.
int kind_index(int8_t kind) {
  switch (kind) {
    case '#': return 0;
    case '*': return 1;
    case '+': return 2;
    case 'A': return 3;
    case 'C': return 4;
    case 'H': return 5;
    case 'L': return 6;
    case 'N': return 7;
    case 'P': return 8;
    case 'R': return 9;
    case 'S': return 10;
    default: return 11;
  }
}

void group_by_level(const Synth* s, int count, Plan* plan) {
  int level[SYN_MODULE_COUNT];
  // Sort key: level, kind, whether it reads nothing, then index (bits 0..7).
  int keys[SYN_MODULE_COUNT];
  int key_count = 0;
  for (int k = 0; k < count; k++) {
    const SynthModule& m = s->modules[k];
    level[k] = 0;
    if (!is_kind(m.kind)) continue;
    if (!reads_nothing(m)) {
      for (int j : {m.in_a, m.in_b, m.in_c, m.in_freq, m.in_duty}) {
        // Later modules read here have no inputs: level 0.
        if (connected(j) && j < k && is_kind(s->modules[j].kind)) level[k] = std::max(level[k], level[j] + 1);
      }
      level[k] = std::max(level[k], 1);  // after the modules it reads ahead of itself
    }
    const int free = reads_nothing(m) ? 1 : 0;
    keys[key_count++] = ((level[k] * 16 + kind_index(m.kind)) * 2 + free) << 8 | k;
  }
  std::sort(keys, keys + key_count);
  Group* g = nullptr;
  for (int i = 0; i < key_count; i++) {
    const int k = keys[i] & 0xFF;
    if (!g || g->width == GROUP_MAX || (keys[i] >> 8) != (keys[i - 1] >> 8)) {
      g = &plan->groups[plan->group_count++];
      *g = Group{};
      g->kind = s->modules[k].kind;
      g->free = (keys[i] >> 8) & 1;
    }
    g->ks[g->width++] = k;
  }
}

void make_plan(Synth* s, Plan* plan) {
  const int count = std::clamp(s->module_count, 0, SYN_MODULE_COUNT);
  plan->group_count = plan->mixed_count = 0;
  plan->by_block = s->block_mode && can_render_by_block(s, count);
  if (plan->by_block) group_by_level(s, count, plan);
  for (int k = 0; k < count; k++) {
    if (is_kind(s->modules[k].kind) && s->modules[k].mix) plan->mixed[plan->mixed_count++] = k;
  }
}

// The sample of a mix at `volume`. Up to SOFT_KNEE of full scale it is
// linear; above, it bends smoothly toward full scale without reaching it, so
// several loud effects at once (a kill's stab, ching, groan and crowd)
// compress instead of clipping into a square-topped crackle.
constexpr float SOFT_KNEE = 0.6f;

int16_t to_sample(float volume, float mix) {
  float v = volume * mix;
  if (std::isnan(v)) return 0;
  const float a = std::fabs(v);
  if (a > SOFT_KNEE) {
    const float over = (a - SOFT_KNEE) / (1.0f - SOFT_KNEE);
    const float bent = SOFT_KNEE + (1.0f - SOFT_KNEE) * over / (1.0f + over);
    v = v < 0 ? -bent : bent;
  }
  return static_cast<int16_t>(v * 32767.0f);
}

// Renders one block module by module. Returns false when a module switched
// itself off, so the plan must be made again.
bool render_by_block(Synth* s, const Plan& plan, int16_t* out, int len) {
  int running[SYN_MODULE_COUNT];
  for (int i = 0; i < plan.group_count; i++) {
    const Group& g = plan.groups[i];
    for (int w = 0; w < g.width; w++) s->block[g.ks[w]][0] = s->modules[g.ks[w]].output;
  }
  bool unchanged = true;
  for (int i = 0; i < plan.group_count; i++) {
    const Group& g = plan.groups[i];
    compute_block_group(s, g, len, running);
    for (int w = 0; w < g.width; w++) unchanged = unchanged && running[g.ks[w]] == len;
  }
  float* mix = s->block_mix;
  std::fill(mix, mix + len, 0.0f);
  for (int i = 0; i < plan.mixed_count; i++) {
    const int k = plan.mixed[i];
    const float* row = s->block[k] + 1;
    for (int n = 0; n < running[k]; n++) mix[n] += row[n];
  }
  for (int n = 0; n < len; n++) out[n] = to_sample(s->volume, mix[n]);
  return unchanged;
}

void render_by_sample(Synth* s, int16_t* out, int len) {
  const int count = std::clamp(s->module_count, 0, SYN_MODULE_COUNT);
  for (int n = 0; n < len; n++) {
    float mix = 0.0f;
    for (int k = 0; k < count; k++) {
      SynthModule& m = s->modules[k];
      if (!is_kind(m.kind)) continue;
      compute_sample(s, m);
      if (m.mix) mix += m.output;
    }
    out[n] = to_sample(s->volume, mix);
  }
}

}  // namespace

int syn_update(Synth* s, int16_t* out, int count) {
  if (!s || !out || count <= 0) return 0;
  Plan plan;
  bool planned = false;
  int done = 0;
  while (done < count) {
    int len = std::min(count - done, SYN_BLOCK);
    if (s->beat && s->beat_countdown > 0) len = std::min(len, s->beat_countdown);
    if (!planned) {
      make_plan(s, &plan);
      planned = true;
    }
    if (plan.by_block) {
      planned = render_by_block(s, plan, out + done, len);
    } else {
      render_by_sample(s, out + done, len);
      s->sample_blocks++;
      planned = false;
    }
    done += len;
    if (s->beat) {
      s->beat_countdown -= len;
      if (s->beat_countdown <= 0) {
        // The beat may change any module.
        s->beat(s);
        s->beat_countdown = s->beat_length;
        planned = false;
      }
    }
  }
  return count;
}
