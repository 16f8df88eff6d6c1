// A recording's text as the tests of cut recordings read it: its time marks ("#@ T") and its
// whole lines.
#pragma once
#include <string>

// The latest time of text's whole lines, time marks and keys alike, in microseconds.
long long LastWholeLineUs(const std::string& text);
// text's whole lines without the time marks: the recording as one made before them plays.
std::string WithoutMarks(const std::string& text);
