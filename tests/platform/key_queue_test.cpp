// The key queue: typing order, extended keys as 0 and a scan code, its bound, and the break key.
#include <gtest/gtest.h>

#include <string>

#include "fake_backend.h"
#include "platform/console.h"

namespace {

class KeyQueue : public ::testing::Test {
 protected:
  void SetUp() override { UseFakeBackend(); }
};

TEST_F(KeyQueue, ReadsInTypingOrderWithExtendedKeysAsZeroThenScanCode) {
  EXPECT_TRUE(EnqueueKey('s'));
  EXPECT_TRUE(EnqueueKey('S'));
  EXPECT_TRUE(EnqueueExtendedKey(ScanCode::Up));
  EXPECT_TRUE(EnqueueKey(27));
  EXPECT_TRUE(EnqueueExtendedKey(ScanCode::Left));
  const uint8_t expected[] = {'s', 'S', 0, ScanCode::Up, 27, 0, ScanCode::Left};
  for (uint8_t code : expected) {
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), code);
  }
  EXPECT_FALSE(KeyPressed());
  // The back end saw each code exactly as ReadKey returned it.
  EXPECT_EQ(FakeBackend.KeysRead, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST_F(KeyQueue, KeyPressedConsumesNothingAndCountsAPendingScanCode) {
  EXPECT_FALSE(KeyPressed());
  EnqueueExtendedKey(ScanCode::Right);
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), ScanCode::Right);
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyQueue, HoldsCapacityKeysAndDropsTheRest) {
  for (int i = 0; i < KeyQueueCapacity; ++i) {
    const bool queued = i % 2 == 0 ? EnqueueKey(static_cast<uint8_t>(' ' + i % 90)) : EnqueueExtendedKey(ScanCode::Down);
    ASSERT_TRUE(queued) << "key " << i;
  }
  EXPECT_FALSE(EnqueueKey('q'));
  EXPECT_FALSE(EnqueueExtendedKey(ScanCode::Up));
  for (int i = 0; i < KeyQueueCapacity; ++i) {
    if (i % 2 == 0) {
      ASSERT_EQ(ReadKey(), ' ' + i % 90) << "key " << i;
    } else {
      ASSERT_EQ(ReadKey(), 0) << "key " << i;
      ASSERT_EQ(ReadKey(), ScanCode::Down) << "key " << i;
    }
  }
  // The dropped keys never appear, and no key is read twice.
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(FakeBackend.KeysRead.size(), static_cast<size_t>(KeyQueueCapacity + KeyQueueCapacity / 2));
  // The ring wraps around: it takes keys again once read.
  EXPECT_TRUE(EnqueueKey('w'));
  EXPECT_EQ(ReadKey(), 'w');
}

TEST_F(KeyQueue, ABreakIsAKeyPressAndEndsTheProgramAtTheNextRead) {
  EnqueueKey('a');
  EnqueueExtendedKey(ScanCode::Up);
  NoteBreak();
  EXPECT_TRUE(KeyPressed());
  EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(255), "^exit 255 tick=0 nosound=1 text=\\^C\n\n$");
}

TEST_F(KeyQueue, ABreakPendingAfterTheZeroOfAnExtendedKeyWinsOverItsScanCode) {
  EnqueueExtendedKey(ScanCode::Up);
  EXPECT_EQ(ReadKey(), 0);
  NoteBreak();
  EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(255), "^exit 255 tick=0 nosound=1 text=\\^C\n\n$");
}

}  // namespace
