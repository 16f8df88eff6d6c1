// The players' own keys: for each player its four directions and its warp, as the key a player
// presses (its HID usage, which the key table reads) and as its cap is marked. The page draws its
// legend and its touch controls from this one table.
#pragma once
#include <cstdint>

#include "platform/shared/key_translation.h"

enum class PlayerMove : uint8_t { Up, Down, Left, Right, Warp };
constexpr int PlayerMoveCount = 5;

struct PlayerKey {
  uint8_t Player;  // 0: player 1, 1: player 2
  PlayerMove Move;
  int Usage;          // the key's position (HID usage, keyboard page)
  const char* Label;  // how the key is marked, for a legend
};

// Player 1's letters sit in one block of a QWERTZ keyboard (S above X, Y and C beside it); by
// position, so the key left of X is Z on a US keyboard.
inline constexpr PlayerKey PlayerKeys[] = {
    {0, PlayerMove::Up, KeyUsage::A + ('s' - 'a'), "S"},
    {0, PlayerMove::Down, KeyUsage::A + ('x' - 'a'), "X"},
    {0, PlayerMove::Left, KeyUsage::Z, "Y (Z on QWERTY)"},
    {0, PlayerMove::Right, KeyUsage::C, "C"},
    {0, PlayerMove::Warp, KeyUsage::Tab, "Tab"},
    {1, PlayerMove::Up, KeyUsage::Up, "\u2191"},
    {1, PlayerMove::Down, KeyUsage::Down, "\u2193"},
    {1, PlayerMove::Left, KeyUsage::Left, "\u2190"},
    {1, PlayerMove::Right, KeyUsage::Right, "\u2192"},
    {1, PlayerMove::Warp, KeyUsage::Enter, "Enter"},
};
