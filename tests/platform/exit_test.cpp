// The platform's own ways out: no surface (status 1), a refused heap request (203), Halt itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/ticker.h"

namespace {

// Runs calls that end the program in the child process of a death test and matches their exit
// status and stderr against a pattern. SetUp installs the fake back end, whose Exit prints the
// tick state, the NoSound count and the text written. What a child does leaves the parent
// unchanged, so one setup serves several such calls in a row.
void ProgramTick() {}

class WaysOut : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFakeBackend();
    // Drops the refusal an earlier test may have asked for, so that GetMem succeeds here.
    RefuseHeapRequest(0);
  }
};

TEST_F(WaysOut, HaltRemovesTheTickAndSilencesTheSpeakerFirst) {
  SetTickHandler(ProgramTick);
  // Without a handler installed here, the tick=0 expected below would prove nothing.
  ASSERT_TRUE(TickHandlerInstalled());
  for (int status : {0, 1, 203, 255}) {
    // Each status gets its own child with a count still at zero, so nosound=1 holds on every pass.
    EXPECT_EXIT(Halt(status), ::testing::ExitedWithCode(status),
                "^exit " + std::to_string(status) + " tick=0 nosound=1 text=\n$");
  }
}

TEST_F(WaysOut, BreakExitWritesCaretCAndEndsWith255) {
  SetTickHandler(ProgramTick);
  // The first newline belongs to the text after ^C, the second ends the line Exit prints.
  EXPECT_EXIT(BreakExit(), ::testing::ExitedWithCode(255), "^exit 255 tick=0 nosound=1 text=\\^C\n\n$");
}

struct DrawingCall {
  const char* Name;
  std::function<void()> Call;
};

std::vector<DrawingCall> DrawingCalls() {
  // Static, because the lambdas use the arrays without capturing them and run after this function
  // has returned.
  static const uint8_t image[] = {0, 0, 0, 0, 9};
  static const uint8_t table[768] = {};
  return {
      {"ClearDevice", [] { ClearDevice(); }},
      {"Bar", [] { Bar(0, 0, 5, 5); }},
      {"OutTextXY", [] { OutTextXY(0, 0, "A"); }},
      {"GetPixel", [] { GetPixel(0, 0); }},
      {"PutPixel", [] { PutPixel(0, 0, 1); }},
      {"PutImage", [] { PutImage(0, 0, image, CopyPut); }},
      {"SetDacRegister", [] { SetDacRegister(1, 2, 3, 4); }},
      {"LoadDacTable", [] { LoadDacTable(table); }},
  };
}

TEST_F(WaysOut, EveryDrawingCallWithoutASurfaceEndsWithOneLineAndStatus1) {
  // SetUp has already opened a surface, so it is closed and opened again to meet the failure.
  // InitGraph still returns; the first drawing call ends the program and reports the reason.
  FakeBackend.OpenFailure = "no display";
  CloseGraph();
  InitGraph();
  SetTickHandler(ProgramTick);
  for (const DrawingCall& call : DrawingCalls()) {
    SCOPED_TRACE(call.Name);
    EXPECT_EXIT(call.Call(), ::testing::ExitedWithCode(1),
                "^zolt2: graphics not initialized: cannot open the game window: no display\n"
                "exit 1 tick=0 nosound=1 text=\n$");
  }
  // Colour and fill settings draw nothing and are harmless without a surface.
  SetColor(3);
  SetFillStyle(SolidFill, 0);
  SetTickHandler(nullptr);
}

TEST_F(WaysOut, DrawingAfterCloseGraphEndsWithStatus1) {
  CloseGraph();
  EXPECT_EXIT(ClearDevice(), ::testing::ExitedWithCode(1), "^zolt2: graphics not initialized \\(the surface was closed\\)\n");
}

TEST_F(WaysOut, HeapBlocksAreZeroFilled) {
  uint8_t* block = GetMem(62504);
  int nonzero = 0;
  for (int i = 0; i < 62504; ++i) nonzero += block[i] != 0;
  EXPECT_EQ(nonzero, 0);
  FreeMem(block, 62504);
}

TEST_F(WaysOut, TheRefusedHeapRequestEndsWith203AndOneLine) {
  // The requests for 62500 and 62504 bytes succeed and the third is refused, though it is the
  // smallest.
  RefuseHeapRequest(3);
  uint8_t* first = GetMem(62500);
  uint8_t* second = GetMem(62504);
  EXPECT_EXIT(GetMem(50000), ::testing::ExitedWithCode(203),
              "^zolt2: out of memory: a request for 50000 bytes was refused\nexit 203 tick=0 nosound=1 text=\n$");
  FreeMem(first, 62500);
  FreeMem(second, 62504);
}

}  // namespace
