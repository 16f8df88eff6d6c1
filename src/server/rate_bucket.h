// A token bucket: so many events at once, so many a second after that.
#pragma once
#include <algorithm>
#include <cstdint>

struct RateBucket {
  double Tokens;
  int64_t LastUs;
};

// A full bucket at now_us.
inline RateBucket FullBucket(double burst, int64_t now_us) { return RateBucket{burst, now_us}; }

// Takes one event at now_us; false when the bucket (burst at most, refilled at per_second) is
// empty, and the event is refused.
inline bool TakeFromBucket(RateBucket& bucket, double burst, double per_second, int64_t now_us) {
  bucket.Tokens = std::min(burst, bucket.Tokens + double(now_us - bucket.LastUs) * per_second / 1e6);
  bucket.LastUs = now_us;
  if (bucket.Tokens < 1.0) return false;
  bucket.Tokens -= 1.0;
  return true;
}
