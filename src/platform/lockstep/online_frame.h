// Several messages in one WebSocket text frame: the messages' lines parted by "\n".
#pragma once
#include <cstddef>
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
