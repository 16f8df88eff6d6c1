// Invariant checks that exist only in the checking build (ZOLT_CHECKED); free otherwise.
#pragma once

#if defined(ZOLT_CHECKED) && ZOLT_CHECKED
#include <cstdio>
#include <cstdlib>

// Ends the program with one line on stderr when condition is false; message is a plain string.
#define ZOLT_INVARIANT(condition, message)                                                  \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "zolt2: invariant broken: %s (%s:%d)\n", message, __FILE__,      \
                   __LINE__);                                                               \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)
#else
// Neither the condition nor the message is evaluated in an ordinary build.
#define ZOLT_INVARIANT(condition, message) \
  do {                                     \
  } while (false)
#endif
