// The frames of several messages: parted at "\n", every line checked against the caps; a
// seat's hashes batched into frames.
#include "platform/lockstep/online_frame.h"

// Cuts a received frame into views of its lines, and gathers outgoing hash messages in a HashBatch
// until one frame takes them. BatchHash times a batch from its first hash and looks at its age
// only when another hash comes, so a quiet batch waits for the next message. SendAfterHashes
// empties the batch first, which keeps the hashes ahead of what follows.
bool SplitFrame(std::string_view frame, std::vector<std::string_view>& lines, std::string& error) {
  lines.clear();
  size_t start = 0;
  for (;;) {
    const size_t end = frame.find('\n', start);
    const std::string_view line = frame.substr(start, end == std::string_view::npos ? end : end - start);
    if (line.empty()) {
      error = "an empty message";
      return false;
    }
    if (line.size() > MessageByteLimit) {
      error = "a message over " + std::to_string(MessageByteLimit) + " bytes";
      return false;
    }
    // Tested before the push, so 64 lines pass and a 65th fails.
    if (lines.size() == FrameLineLimit) {
      error = "a frame of more than " + std::to_string(FrameLineLimit) + " messages";
      return false;
    }
    lines.push_back(line);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool AddToFrame(std::string& frame, size_t& lines, std::string_view message) {
  if (lines >= FrameLineLimit || frame.size() + 1 + message.size() > FrameByteLimit) return false;
  if (lines > 0) frame += '\n';
  frame += message;
  ++lines;
  return true;
}

void SendBatchedHashes(HashBatch& batch, FrameSender send) {
  if (batch.Lines == 0) return;
  send(batch.Frame);
  batch.Frame.clear();
  batch.Lines = 0;
}

void SendAfterHashes(HashBatch& batch, std::string_view message, FrameSender send) {
  // A refused message leaves the frame as it was, so the hashes then go out alone and the message
  // follows in its own frame.
  if (batch.Lines > 0 && AddToFrame(batch.Frame, batch.Lines, message)) return SendBatchedHashes(batch, send);
  SendBatchedHashes(batch, send);
  send(message);
}

void BatchHash(HashBatch& batch, std::string_view hash, int64_t now_us, FrameSender send) {
  if (batch.Lines == 0) batch.FirstUs = now_us;
  AddToFrame(batch.Frame, batch.Lines, hash);
  if (batch.Lines >= HashBatchLines || now_us - batch.FirstUs >= HashBatchWaitUs) SendBatchedHashes(batch, send);
}
