// The browser's gamepads (the Gamepad API's standard mapping) through the shared pad translation.
#pragma once

void PadsReset();
// Reads the pads' state and queues what their changes and held directions type.
void PadsTake();
