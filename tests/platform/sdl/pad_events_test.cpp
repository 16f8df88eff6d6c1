// Gamepads through the window's event path: SDL's virtual pads plugged in and out, their events
// taken as the program takes them, and the key queue read as the game reads it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "fake_backend.h"
#include "platform/console.h"
#include "platform/sdl/events.h"
#include "platform/shared/pad_translation.h"

namespace {

class PadEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    EventsInit();
    ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    UseFakeBackend();
  }
  void TearDown() override {
    EventsClose();
    SDL_Quit();
  }
};

// Plugs in a virtual pad with every button and axis of a game controller; its instance id.
SDL_JoystickID PlugPad() {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  EXPECT_GE(index, 0) << SDL_GetError();
  return SDL_JoystickGetDeviceInstanceID(index);
}

void UnplugPad(SDL_JoystickID id) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      EXPECT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
      return;
    }
  ADD_FAILURE() << "no pad " << id;
}

// Presses and releases a button of a plugged-in pad, taking the events after each.
void PressButton(SDL_JoystickID id, SDL_GameControllerButton button) {
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id);
  ASSERT_NE(joystick, nullptr) << "pad " << id << " was not opened";
  SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
  EventsPump();
  SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
  EventsPump();
}

// A pad's event as SDL delivers it, for the events whose time matters.
SDL_Event ButtonEvent(SDL_JoystickID id, uint32_t type, int button, uint32_t time_ms) {
  SDL_Event event{};
  event.cbutton.type = type;
  event.cbutton.timestamp = time_ms;
  event.cbutton.which = id;
  event.cbutton.button = static_cast<uint8_t>(button);
  event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  return event;
}

SDL_Event AxisEvent(SDL_JoystickID id, int axis, int16_t value, uint32_t time_ms) {
  SDL_Event event{};
  event.caxis.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.timestamp = time_ms;
  event.caxis.which = id;
  event.caxis.axis = static_cast<uint8_t>(axis);
  event.caxis.value = value;
  return event;
}

// Everything in the key queue, as ReadKey gives it.
std::string QueuedKeys() {
  std::string keys;
  while (KeyPressed()) keys += static_cast<char>(ReadKey());
  return keys;
}

const std::string Up2{'\0', 72}, Down2{'\0', 80}, Left2{'\0', 75}, Right2{'\0', 77};

TEST_F(PadEvents, TwoPadsPluggedInPlayPlayerOneAndPlayerTwo) {
  const SDL_JoystickID first = PlugPad();
  const SDL_JoystickID second = PlugPad();
  EventsPump();
  EXPECT_EQ(PadSlotOf(first), 0);
  EXPECT_EQ(PadSlotOf(second), 1);
  EXPECT_EQ(QueuedKeys(), "");  // plugging in, and the pads' first axis reports, type nothing

  PressButton(second, SDL_CONTROLLER_BUTTON_A);     // player 2 starts the match
  PressButton(first, SDL_CONTROLLER_BUTTON_A);      // player 1 warps
  PressButton(second, SDL_CONTROLLER_BUTTON_BACK);  // Escape
  PressButton(first, SDL_CONTROLLER_BUTTON_B);      // nothing
  EXPECT_EQ(QueuedKeys(), "\r\t\x1b");

  // Directions interleaved, with their times; nothing looks for repeats in between.
  const uint32_t t = SDL_GetTicks();
  const SDL_Event round[] = {
      ButtonEvent(first, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP, t),
      AxisEvent(second, SDL_CONTROLLER_AXIS_LEFTX, -32768, t),
      ButtonEvent(first, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP, t),
      ButtonEvent(second, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, t),
      AxisEvent(first, SDL_CONTROLLER_AXIS_LEFTY, 20000, t),
      AxisEvent(second, SDL_CONTROLLER_AXIS_LEFTX, 0, t),
      ButtonEvent(second, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, t),
      AxisEvent(first, SDL_CONTROLLER_AXIS_LEFTY, 3000, t),
      ButtonEvent(second, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, t),
      ButtonEvent(first, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, t),
      ButtonEvent(second, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, t),
      ButtonEvent(first, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, t),
  };
  for (const SDL_Event& event : round) EventsTake(event);
  EXPECT_EQ(QueuedKeys(), "s" + Left2 + Down2 + "x" + Right2 + "c");
}

TEST_F(PadEvents, AHeldDirectionRepeatsWhenTheEventsArePumped) {
  const SDL_JoystickID pad = PlugPad();
  EventsPump();
  ASSERT_EQ(PadSlotOf(pad), 0);
  // Pressed just over the repeat delay ago (SDL's clock wraps: early on this lies "before" 0).
  EventsTake(ButtonEvent(pad, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_GetTicks() - 505));
  EXPECT_EQ(QueuedKeys(), "y");
  EventsPump();
  const std::string repeats = QueuedKeys();
  EXPECT_FALSE(repeats.empty());
  EXPECT_EQ(repeats, std::string(repeats.size(), 'y'));
  EventsTake(ButtonEvent(pad, SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_GetTicks()));
  EventsPump();
  EXPECT_EQ(QueuedKeys(), "");
}

TEST_F(PadEvents, ARemovedPadFreesItsSlotForTheNextOnePluggedIn) {
  const SDL_JoystickID first = PlugPad();
  const SDL_JoystickID second = PlugPad();
  const SDL_JoystickID third = PlugPad();
  EventsPump();
  EXPECT_EQ(PadSlotOf(third), NoPadSlot);
  EXPECT_EQ(SDL_JoystickFromInstanceID(third), nullptr);  // not opened
  EventsTake(ButtonEvent(third, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, SDL_GetTicks()));

  UnplugPad(first);
  EventsPump();
  EXPECT_EQ(PadSlotOf(first), NoPadSlot);
  EXPECT_EQ(SDL_JoystickFromInstanceID(first), nullptr);  // closed
  EXPECT_EQ(QueuedKeys(), "");

  const SDL_JoystickID fourth = PlugPad();
  EventsPump();
  EXPECT_EQ(PadSlotOf(fourth), 0);
  EXPECT_EQ(PadSlotOf(second), 1);
  PressButton(fourth, SDL_CONTROLLER_BUTTON_A);
  PressButton(second, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(QueuedKeys(), "\t\r");

  EventsClose();
  EXPECT_EQ(SDL_JoystickFromInstanceID(second), nullptr);
  EXPECT_EQ(PadSlotOf(second), NoPadSlot);
}

}  // namespace
