// Retaking a dropped seat: each try a new connection with "rejoin CODE TOKEN", the waits before
// the tries growing from a quarter of a second to five seconds, for as long as the server keeps
// the seat.
#include "platform/online/online_rejoin.h"

#include <algorithm>
#include <array>
#include <thread>

#include "platform/lockstep/online_message.h"
#include "platform/net/online_link.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::array<int, 6> RetryDelaysMs{250, 500, 1000, 2000, 4000, 5000};
// A try's connection takes this long at most.
constexpr int ConnectMs = 2000;
// The back end's events run this often during a wait.
constexpr int StepMs = 5;

// Waits until deadline, running between every few milliseconds.
void WaitUntil(SteadyClock::time_point deadline, void (*between)()) {
  while (SteadyClock::now() < deadline) {
    if (between != nullptr) between();
    std::this_thread::sleep_for(std::chrono::milliseconds(StepMs));
  }
}

}  // namespace

bool OnlineLinkDropped(const std::string& reason) {
  return reason == "no connection" || reason.rfind("the connection failed", 0) == 0;
}

bool TryOnlineRejoin(RejoinTries& tries, const std::string& url, const std::string& code, const std::string& token,
                     void (*between)(), std::string& error) {
  if (!tries.Dropped) {
    tries.Dropped = true;
    tries.DroppedAt = SteadyClock::now();
    tries.Count = 0;
  }
  const auto kept_until = tries.DroppedAt + std::chrono::milliseconds(RejoinKeptMs);
  for (;;) {
    const int delay = RetryDelaysMs[std::min(tries.Count, RetryDelaysMs.size() - 1)];
    const auto next = SteadyClock::now() + std::chrono::milliseconds(delay);
    if (next > kept_until) {
      if (error.empty()) error = "the seat was not taken again in time";
      return false;
    }
    ++tries.Count;
    WaitUntil(next, between);
    if (!OpenOnlineLink(RoomUrl(url, code), ConnectMs, error)) continue;
    OnlineMessage request;
    request.Kind = MessageKind::Rejoin;
    request.Code = code;
    request.Token = token;
    if (SendOnlineText(EncodeMessage(request))) return true;
  }
}
