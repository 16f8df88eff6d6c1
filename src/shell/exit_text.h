// The fixed wording of the program: the version line of the setup screen and the exit text.
#pragma once
#include <array>
#include <string_view>

// One line of 2x lettering on the setup screen (at most 40 characters across the screen).
constexpr std::string_view VersionLine = "VERSION 2.0 BY THE ZOLT 2 TEAM";

// Written on the cleared text screen when the program ends, one entry a line.
constexpr std::array<std::string_view, 12> ExitText = {
    "ZOLT 2 version 2.0 by the ZOLT 2 team",
    "",
    "Two players, one keyboard, one sphere.",
    "",
    "If you've enjoyed the game and would like to see more of it, please",
    "write the ZOLT 2 team an e-mail to encourage further work on this version",
    "of the game, addressed to",
    "",
    "zolt2-team@example.org",
    "",
    "and whoever writes may receive the latest version of ZOLT 2.",
    "",
};
