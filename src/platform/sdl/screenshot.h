// The screenshot key: the surface as an indexed PNG with its palette, in the user's pictures folder.
#pragma once
#include <string>

// The folder screenshots go to: XDG_PICTURES_DIR (from the environment or the user's
// user-dirs.dirs), else ~/Pictures, else the current folder; the first that is a folder.
std::string ScreenshotFolder();
// Writes the surface now as FOLDER/zolt2-YYYYMMDD-HHMMSS.png (a -2, -3 ... before .png when that
// name is taken) and says where on stderr, or why not; the game goes on either way.
void TakeScreenshot();
