// The arena backdrop and the ball sprite, generated from one radial shading rule.
#pragma once

// Fills ArenaImage and ArenaDepth with 0 and writes the image header (250 x 250): what
// BuildArena needs first.
void ClearArenaBuffers();
// Fills BallShade and BallDepth with 0: what BuildBallSprite needs first.
void ClearSpriteTables();
// ArenaImage and ArenaDepth for ArenaRadius; both zero-filled and the image header written before.
void BuildArena();
// BallShade and BallDepth for BallRadius, drawing the preview centred on (480, 240) as it goes;
// both tables zero-filled and the preview square cleared before.
void BuildBallSprite();
