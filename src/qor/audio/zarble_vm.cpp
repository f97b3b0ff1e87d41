// One evaluation of a tune program on the stack machine, and the fusing of
// literal-operator pairs that the player runs.
//
// All arithmetic is on unsigned 32-bit values, so every overflow wraps and is
// defined. The stack is a 256-entry ring addressed by an 8-bit pointer:
// overflow and underflow wrap around it instead of failing, and the pointer
// carries over to the next evaluation.
#include "qor/audio/zarble.h"

namespace {

constexpr int RAW_SCALE = 128;  // the low 8 bits of the result become 0 .. 32640
constexpr int FUSED_OFFSET = static_cast<int>(ZarbleOp::fused_mul) - static_cast<int>(ZarbleOp::mul);
static_assert(static_cast<int>(ZarbleOp::fused_equal) - FUSED_OFFSET == static_cast<int>(ZarbleOp::equal));
static_assert(static_cast<int>(ZarbleOp::fused_shl) - FUSED_OFFSET == static_cast<int>(ZarbleOp::shl));

// The binary operators: a is the second entry, b the top.
uint32_t flag(bool v) { return v ? 0xFFFFFFFFu : 0u; }
uint32_t op_div(uint32_t a, uint32_t b) { return b ? a / b : 0; }
uint32_t op_mod(uint32_t a, uint32_t b) { return b ? a % b : 0; }
uint32_t op_shl(uint32_t a, uint32_t b) { return a << (b & 31u); }
uint32_t op_shr(uint32_t a, uint32_t b) { return b > 31u ? 0 : a >> b; }

bool is_binary(ZarbleOp op) {
  switch (op) {
    case ZarbleOp::mul: case ZarbleOp::div: case ZarbleOp::add: case ZarbleOp::sub:
    case ZarbleOp::mod: case ZarbleOp::shl: case ZarbleOp::shr: case ZarbleOp::band:
    case ZarbleOp::bor: case ZarbleOp::bxor: case ZarbleOp::less: case ZarbleOp::greater:
    case ZarbleOp::equal:
      return true;
    default:
      return false;
  }
}

}  // namespace

void zarble_fuse(const ZarbleProgram* in, ZarbleProgram* out) {
  ZarbleProgram fused{};
  int n = 0;
  for (int i = 0; i < in->count; i++) {
    const ZarbleInstruction& a = in->code[i];
    if (a.op == ZarbleOp::literal && i + 1 < in->count && is_binary(in->code[i + 1].op)) {
      fused.code[n++] = {static_cast<ZarbleOp>(static_cast<int>(in->code[i + 1].op) + FUSED_OFFSET), a.value};
      i++;
    } else {
      fused.code[n++] = a;
    }
  }
  fused.count = n;
  *out = fused;
}

int zarble_eval(ZarbleMachine* m, const ZarbleProgram* program) {
  const int count = program->count;
  if (count <= 0) return 0;
  uint32_t* const s = m->stack;
  uint32_t* const mem = m->memory;
  const uint32_t t = m->t;
  uint8_t sp = m->sp;  // next free entry; the top is s[sp - 1]
  const uint8_t start = sp;
  uint32_t k = 0;      // the append cursor of `,` and `i`
  // top(): the top entry; second(): the one under it. A binary operator pops
  // b and replaces the new top a with a op b; its fused form first writes the
  // literal where the pair would have pushed it.
  auto top = [&]() -> uint32_t& { return s[static_cast<uint8_t>(sp - 1)]; };
  auto second = [&]() -> uint32_t& { return s[static_cast<uint8_t>(sp - 2)]; };
  const ZarbleInstruction* in = program->code;
  const ZarbleInstruction* const end = in + count;
  for (; in != end; ++in) {
    const uint32_t v = in->value;
    uint32_t b;
    switch (in->op) {
      case ZarbleOp::t: s[sp++] = t; break;
      case ZarbleOp::literal: s[sp++] = v; break;
      case ZarbleOp::drop: sp--; break;
      case ZarbleOp::mul: b = s[--sp]; top() *= b; break;
      case ZarbleOp::div: b = s[--sp]; top() = op_div(top(), b); break;
      case ZarbleOp::add: b = s[--sp]; top() += b; break;
      case ZarbleOp::sub: b = s[--sp]; top() -= b; break;
      case ZarbleOp::mod: b = s[--sp]; top() = op_mod(top(), b); break;
      case ZarbleOp::depth: b = static_cast<uint8_t>(sp - start); s[sp++] = b; break;
      case ZarbleOp::shl: b = s[--sp]; top() = op_shl(top(), b); break;
      case ZarbleOp::shr: b = s[--sp]; top() = op_shr(top(), b); break;
      case ZarbleOp::band: b = s[--sp]; top() &= b; break;
      case ZarbleOp::bor: b = s[--sp]; top() |= b; break;
      case ZarbleOp::bxor: b = s[--sp]; top() ^= b; break;
      case ZarbleOp::bnot: top() = ~top(); break;
      case ZarbleOp::dup: b = top(); s[sp++] = b; break;
      case ZarbleOp::pick:
        // n PICK: the entry n + 1 below n itself, index taken mod 256.
        top() = s[static_cast<uint8_t>(static_cast<uint32_t>(sp) - 2u - top())];
        break;
      case ZarbleOp::swap:
        b = top();
        top() = second();
        second() = b;
        break;
      case ZarbleOp::less: b = s[--sp]; top() = flag(top() < b); break;
      case ZarbleOp::greater: b = s[--sp]; top() = flag(top() > b); break;
      case ZarbleOp::equal: b = s[--sp]; top() = flag(top() == b); break;
      case ZarbleOp::fetch: top() = mem[top() & 0xFFu]; break;
      case ZarbleOp::store:
        b = s[--sp];
        mem[b & 0xFFu] = s[--sp];
        break;
      case ZarbleOp::in_x: s[sp++] = m->inputs[0]; break;
      case ZarbleOp::in_y: s[sp++] = m->inputs[1]; break;
      case ZarbleOp::in_u: s[sp++] = m->inputs[2]; break;
      case ZarbleOp::in_v: s[sp++] = m->inputs[3]; break;
      case ZarbleOp::append: mem[k++ & 0xFFu] = s[--sp]; break;
      case ZarbleOp::index: s[sp++] = k; break;
      case ZarbleOp::fused_mul: s[sp] = v; top() *= v; break;
      case ZarbleOp::fused_div: s[sp] = v; top() = op_div(top(), v); break;
      case ZarbleOp::fused_add: s[sp] = v; top() += v; break;
      case ZarbleOp::fused_sub: s[sp] = v; top() -= v; break;
      case ZarbleOp::fused_mod: s[sp] = v; top() = op_mod(top(), v); break;
      case ZarbleOp::fused_shl: s[sp] = v; top() = op_shl(top(), v); break;
      case ZarbleOp::fused_shr: s[sp] = v; top() = op_shr(top(), v); break;
      case ZarbleOp::fused_band: s[sp] = v; top() &= v; break;
      case ZarbleOp::fused_bor: s[sp] = v; top() |= v; break;
      case ZarbleOp::fused_bxor: s[sp] = v; top() ^= v; break;
      case ZarbleOp::fused_less: s[sp] = v; top() = flag(top() < v); break;
      case ZarbleOp::fused_greater: s[sp] = v; top() = flag(top() > v); break;
      case ZarbleOp::fused_equal: s[sp] = v; top() = flag(top() == v); break;
      case ZarbleOp::nop:
      default:  // letters J .. Z have no word and stop the evaluation like nop
        m->sp = sp;
        return 0;
    }
  }
  const int raw = static_cast<int>(s[--sp] & 0xFFu) * RAW_SCALE;
  m->sp = sp;
  return raw;
}
