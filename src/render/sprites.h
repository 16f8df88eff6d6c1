// The arena backdrop and the ball sprite, generated from one radial shading rule.
#pragma once
#include <cstdint>

// The ball preview of the setup screen: the sprite is drawn centred on (PreviewCentreX,
// PreviewCentreY), over the square PreviewSquare (corners included) cleared before; the square
// holds the largest sprite.
constexpr int16_t PreviewCentreX = 480;
constexpr int16_t PreviewCentreY = 240;
struct ScreenBox {
  int16_t Left, Top, Right, Bottom;
};
constexpr ScreenBox PreviewSquare = {468, 228, 492, 252};

// Fills ArenaImage and ArenaDepth with 0 and writes the image header (250 x 250): what
// BuildArena needs first.
void ClearArenaBuffers();
// Fills BallShade and BallDepth with 0: what BuildBallSprite needs first.
void ClearSpriteTables();
// ArenaImage and ArenaDepth for ArenaRadius; both zero-filled and the image header written before.
void BuildArena();
// BallShade and BallDepth for BallRadius, drawing the preview as it goes; both tables
// zero-filled and PreviewSquare cleared before.
void BuildBallSprite();
