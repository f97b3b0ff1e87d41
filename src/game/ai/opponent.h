#pragma once
#include <cstdint>
enum class AiLevel : uint8_t { easy, normal, hard };
void ai_opponent_reset(uint32_t seed);
uint8_t ai_opponent_command(int fighter, AiLevel level);
