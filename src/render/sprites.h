// The arena backdrop and the ball sprite, generated from one radial shading rule.
#pragma once

// ArenaImage and ArenaDepth for ArenaRadius; both zero-filled and the image header written before.
void BuildArena();
// BallShade and BallDepth for BallRadius, drawing the preview centred on (480, 240) as it goes;
// both tables zero-filled and the preview square cleared before.
void BuildBallSprite();
