// The messages read back as written, and every malformed text refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lockstep/online_frame.h"
#include "platform/lockstep/online_message.h"

namespace {

// Texts that DecodeMessage takes and EncodeMessage writes back unchanged.
TEST(OnlineMessage, WellFormedTextsReadBackUnchanged) {
  const char* const texts[] = {
      "create",
      "create --colours distinct --seed 7",
      "join 0123abcdef",
      "watch zyxw987654",
      "rejoin 0123abcdef 0123456789abcdef0123456789abcdef",
      "key 1 o 115",
      "key 281474976710656 e 72",
      "key 3 b 0",
      "key 4 o 115 1647099",
      "hash 1 00000000000000ff",
      "hash 42 ffffffffffffffff",
      "done",
      "idle",
      "ping 0",
      "room 0123abcdef 0123456789abcdef0123456789abcdef",
      "seat 0123abcdef 2 0123456789abcdef0123456789abcdef",
      "watching 0123abcdef",
      "options --colours distinct",
      "options",
      "start",
      "at 1647099 1 o 13 1",
      "at 70368744177664 2 e 75 9",
      "horizon 0",
      "wait player 2 is gone; the seat is kept for 30 s",
      "resume",
      "end the games differ at move 12",
      "refused no room 0123abcdef",
      "pong 18",
  };
  for (const char* text : texts) {
    OnlineMessage message;
    std::string error;
    ASSERT_TRUE(DecodeMessage(text, message, error)) << text << ": " << error;
    EXPECT_EQ(EncodeMessage(message), text);
  }
}

TEST(OnlineMessage, FieldsAreTakenFromTheirWords) {
  OnlineMessage message;
  std::string error;
  ASSERT_TRUE(DecodeMessage("at 1647099 2 e 75 9", message, error));
  EXPECT_EQ(message.Kind, MessageKind::At);
  EXPECT_EQ(int64_t{message.Key.TimeUs}, 1647099);
  EXPECT_EQ(message.SeatNumber, 2);
  EXPECT_EQ(message.Key.Kind, ScriptKeyKind::Extended);
  EXPECT_EQ(message.Key.Code, 75);
  EXPECT_EQ(message.Number, 9u);
  ASSERT_TRUE(DecodeMessage("hash 3 00000000000000ff", message, error));
  EXPECT_EQ(message.Hash, 0xffu);
}

TEST(OnlineMessage, MalformedTextsAreRefused) {
  const std::string texts[] = {
      "",
      " create",
      "create ",
      "join  0123abcdef",
      "hello",
      "join 0123abcde",          // a letter short
      "join 0123abcdei",         // i is not in the alphabet
      "join 0123ABCDEF",
      "rejoin 0123abcdef 0123456789ABCDEF0123456789abcdef",
      "key 1 x 115",
      "key 1 o 256",
      "key 1 b 3",
      "key 01 o 1",
      "key -1 o 1",
      "key 1 o",
      "key 1 o 115 0",
      "key 1 o 115 01",
      "key 1 o 115 70368744177665",
      "key 1 o 115 7 8",
      "hash 0 00000000000000ff",  // moves count from 1
      "hash 1 ff",
      "at 1 3 o 1 1",
      "at 99999999999999999999 1 o 1 1",
      "horizon 1 2",
      "done now",
      "idle 1",
      "end",
      "create --colours=dist\"inct",
      "create \x01",
      "key 1 o 115\n",
      std::string(MessageByteLimit + 1, 'a'),
      "create " + std::string(41, 'a'),
  };
  for (const std::string& text : texts) {
    OnlineMessage message;
    std::string error;
    EXPECT_FALSE(DecodeMessage(text, message, error)) << "taken: " << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// A join's URL names its room in the query, for a proxy to route by, whatever the URL had.
TEST(OnlineMessage, AJoinsUrlNamesItsRoom) {
  const struct {
    const char* Url;
    const char* Expected;
  } cases[] = {
      {"ws://127.0.0.1:8642/", "ws://127.0.0.1:8642/?room=1a2b3c4d5e"},
      {"ws://127.0.0.1:8642", "ws://127.0.0.1:8642/?room=1a2b3c4d5e"},
      {"ws://example.org:80/play", "ws://example.org:80/play?room=1a2b3c4d5e"},
      {"ws://example.org:80/play?", "ws://example.org:80/play?room=1a2b3c4d5e"},
      {"ws://example.org:80/?v=2", "ws://example.org:80/?v=2&room=1a2b3c4d5e"},
      {"ws://example.org:80/?v=2&", "ws://example.org:80/?v=2&room=1a2b3c4d5e"},
      {"ws://example.org:80/?room=1a2b3c4d5e", "ws://example.org:80/?room=1a2b3c4d5e"},
      {"ws://example.org:80/?v=2&room=1a2b3c4d5e", "ws://example.org:80/?v=2&room=1a2b3c4d5e"},
      {"ws://example.org:80/?myroom=x", "ws://example.org:80/?myroom=x&room=1a2b3c4d5e"},
  };
  for (const auto& c : cases) EXPECT_EQ(RoomUrl(c.Url, "1a2b3c4d5e"), c.Expected) << c.Url;
}

// A frame fills up to its caps, and parts back into the very messages put in it.
TEST(OnlineFrame, AFrameTakesMessagesUpToItsCapsAndPartsBackIntoThem) {
  struct Case {
    std::string Message;
    size_t Fits;  // how many of it one frame takes
  };
  const Case cases[] = {
      {"ping 1", FrameLineLimit},                        // the line cap first
      {std::string(MessageByteLimit, 'a'), FrameLineLimit},  // 64 x 257 - 1 bytes: just fits
      {"hash 12 0123456789abcdef", FrameLineLimit},
  };
  for (const Case& c : cases) {
    std::string frame;
    size_t lines = 0;
    size_t taken = 0;
    while (AddToFrame(frame, lines, c.Message)) ++taken;
    EXPECT_EQ(taken, c.Fits) << c.Message;
    EXPECT_EQ(lines, taken);
    EXPECT_LE(frame.size(), FrameByteLimit);
    std::vector<std::string_view> parts;
    std::string error;
    ASSERT_TRUE(SplitFrame(frame, parts, error)) << error;
    ASSERT_EQ(parts.size(), taken);
    for (std::string_view part : parts) EXPECT_EQ(part, c.Message);
  }
  // The byte cap: lines of 300 bytes fit 54 to a frame (a line over a message's cap is still
  // taken by AddToFrame, which counts bytes only; SplitFrame then refuses it).
  std::string frame;
  size_t lines = 0;
  size_t taken = 0;
  while (AddToFrame(frame, lines, std::string(300, 'b'))) ++taken;
  EXPECT_EQ(taken, FrameByteLimit / 301);
  std::vector<std::string_view> parts;
  std::string error;
  EXPECT_FALSE(SplitFrame(frame, parts, error));
  EXPECT_EQ(error, "a message over 256 bytes");
}

std::vector<std::string> SentFrames;
void NoteSentFrame(std::string_view frame) { SentFrames.emplace_back(frame); }

// A seat's hashes go four to a frame, or a while after the first, or in one frame with the
// seat's next other message; a message with no hash waiting goes alone.
TEST(OnlineFrame, ASeatsHashesLeaveTogether) {
  const struct {
    std::vector<std::pair<std::string, int64_t>> Hashes;  // each with its clock's time
    std::string Message;                                  // sent after them, if any
    std::vector<std::string> Frames;
  } cases[] = {
      {{{"h1", 0}, {"h2", 10}, {"h3", 20}}, "", {}},
      {{{"h1", 0}, {"h2", 10}, {"h3", 20}, {"h4", 30}, {"h5", 40}}, "", {"h1\nh2\nh3\nh4"}},
      {{{"h1", 0}, {"h2", HashBatchWaitUs - 1}}, "", {}},
      {{{"h1", 0}, {"h2", HashBatchWaitUs}, {"h3", HashBatchWaitUs}}, "", {"h1\nh2"}},
      {{{"h1", 0}, {"h2", 10}}, "key 1 o 13", {"h1\nh2\nkey 1 o 13"}},
      {{}, "done", {"done"}},
  };
  for (const auto& c : cases) {
    SentFrames.clear();
    HashBatch batch;
    for (const auto& [hash, at_us] : c.Hashes) BatchHash(batch, hash, at_us, NoteSentFrame);
    if (!c.Message.empty()) SendAfterHashes(batch, c.Message, NoteSentFrame);
    EXPECT_EQ(SentFrames, c.Frames) << c.Hashes.size() << " hashes, then \"" << c.Message << '"';
  }
}

}  // namespace
