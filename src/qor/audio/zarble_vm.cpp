// One evaluation of a tune program on the stack machine.
//
// All arithmetic is on unsigned 32-bit values, so every overflow wraps and is
// defined. The stack is a 256-entry ring addressed by an 8-bit pointer:
// overflow and underflow wrap around it instead of failing, and the pointer
// carries over to the next evaluation.
#include "qor/audio/zarble.h"

namespace {

constexpr int RAW_SCALE = 128;  // the low 8 bits of the result become 0 .. 32640

// The machine's registers while a program runs; written back at the end.
struct Regs {
  uint32_t* stack;
  uint8_t sp;  // next free entry

  void push(uint32_t v) { stack[sp++] = v; }
  uint32_t pop() { return stack[--sp]; }
  uint32_t& top() { return stack[static_cast<uint8_t>(sp - 1)]; }
  uint32_t& second() { return stack[static_cast<uint8_t>(sp - 2)]; }
};

uint32_t flag(bool b) { return b ? 0xFFFFFFFFu : 0u; }

}  // namespace

int zarble_eval(ZarbleMachine* m, const ZarbleProgram* program) {
  const int count = program->count;
  if (count <= 0) return 0;
  Regs r{m->stack, m->sp};
  const uint8_t start = r.sp;
  uint32_t k = 0;  // the append cursor of `,` and `i`
  for (int pc = 0; pc < count; pc++) {
    const ZarbleInstruction& in = program->code[pc];
    uint32_t b;
    switch (in.op) {
      case ZarbleOp::nop:
        m->sp = r.sp;
        return 0;
      case ZarbleOp::t: r.push(m->t); break;
      case ZarbleOp::literal: r.push(in.value); break;
      case ZarbleOp::drop: r.sp--; break;
      case ZarbleOp::mul: b = r.pop(); r.top() *= b; break;
      case ZarbleOp::div: b = r.pop(); r.top() = b ? r.top() / b : 0; break;
      case ZarbleOp::add: b = r.pop(); r.top() += b; break;
      case ZarbleOp::sub: b = r.pop(); r.top() -= b; break;
      case ZarbleOp::mod: b = r.pop(); r.top() = b ? r.top() % b : 0; break;
      case ZarbleOp::depth: r.push(static_cast<uint8_t>(r.sp - start)); break;
      case ZarbleOp::shl: b = r.pop(); r.top() <<= (b & 31u); break;
      case ZarbleOp::shr: b = r.pop(); r.top() = b > 31u ? 0 : r.top() >> b; break;
      case ZarbleOp::band: b = r.pop(); r.top() &= b; break;
      case ZarbleOp::bor: b = r.pop(); r.top() |= b; break;
      case ZarbleOp::bxor: b = r.pop(); r.top() ^= b; break;
      case ZarbleOp::bnot: r.top() = ~r.top(); break;
      case ZarbleOp::dup: b = r.top(); r.push(b); break;
      case ZarbleOp::pick:
        // n PICK: the entry n + 1 below n itself, index taken mod 256.
        r.top() = r.stack[static_cast<uint8_t>(static_cast<uint32_t>(r.sp) - 2u - r.top())];
        break;
      case ZarbleOp::swap:
        b = r.top();
        r.top() = r.second();
        r.second() = b;
        break;
      case ZarbleOp::less: b = r.pop(); r.top() = flag(r.top() < b); break;
      case ZarbleOp::greater: b = r.pop(); r.top() = flag(r.top() > b); break;
      case ZarbleOp::equal: b = r.pop(); r.top() = flag(r.top() == b); break;
      case ZarbleOp::fetch: r.top() = m->memory[r.top() & 0xFFu]; break;
      case ZarbleOp::store:
        b = r.pop();
        m->memory[b & 0xFFu] = r.pop();
        break;
      case ZarbleOp::in_x: r.push(m->inputs[0]); break;
      case ZarbleOp::in_y: r.push(m->inputs[1]); break;
      case ZarbleOp::in_u: r.push(m->inputs[2]); break;
      case ZarbleOp::in_v: r.push(m->inputs[3]); break;
      case ZarbleOp::append: m->memory[k++ & 0xFFu] = r.pop(); break;
      case ZarbleOp::index: r.push(k); break;
      default:  // letters J .. Z: no word, stop like nop
        m->sp = r.sp;
        return 0;
    }
  }
  const int raw = static_cast<int>(r.pop() & 0xFFu) * RAW_SCALE;
  m->sp = r.sp;
  return raw;
}
