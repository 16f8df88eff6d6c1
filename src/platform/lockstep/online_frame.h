// Several messages in one WebSocket text frame: the messages' lines parted by "\n".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lockstep/online_message.h"

// The most messages one frame carries, and so its most bytes (each line at most
// MessageByteLimit, and its "\n").
constexpr size_t FrameLineLimit = 64;
constexpr size_t FrameByteLimit = FrameLineLimit * (MessageByteLimit + 1);

// Parts frame into its messages' lines (views into frame), in order; false with error set (one
// line) for an empty line (as "a\n\nb" or a "\n" at either end), a line over MessageByteLimit or
// more than FrameLineLimit lines. Each line is then one message for DecodeMessage.
bool SplitFrame(std::string_view frame, std::vector<std::string_view>& lines, std::string& error);

// Adds message as the frame's next line; false, leaving frame as it was, when the frame holds
// FrameLineLimit lines already (lines counts them) or would pass FrameByteLimit.
bool AddToFrame(std::string& frame, size_t& lines, std::string_view message);

// A seat's hash messages waiting to leave together: HashBatchLines in one frame, or
// HashBatchWaitUs after the first on the sender's clock, or in front of the seat's next other
// message (in one frame with it where it fits). The server compares hashes whatever their
// frames, so the batching changes only how many frames go.
constexpr size_t HashBatchLines = 4;
constexpr int64_t HashBatchWaitUs = 250000;
struct HashBatch {
  std::string Frame;  // the hash messages not yet sent, a line each
  size_t Lines = 0;
  int64_t FirstUs = 0;  // the sender's clock at the first of them
};
// Sends one frame of text over the seat's connection.
using FrameSender = void (*)(std::string_view frame);

// Adds a hash message made at now_us, and sends the batch when it is full or old enough.
void BatchHash(HashBatch& batch, std::string_view hash, int64_t now_us, FrameSender send);
// Sends the hashes waiting, if any, in one frame.
void SendBatchedHashes(HashBatch& batch, FrameSender send);
// Sends message after the hashes waiting, in one frame with them where it fits.
void SendAfterHashes(HashBatch& batch, std::string_view message, FrameSender send);
