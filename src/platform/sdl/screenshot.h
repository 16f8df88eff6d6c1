// The screenshot key: the surface as an indexed PNG with its palette, in the user's pictures folder.
#pragma once
#include <string>

// The folder screenshots go to: XDG_PICTURES_DIR (from the environment or the user's
// user-dirs.dirs), else ~/Pictures, else the current folder; the first that is a folder.
std::string ScreenshotFolder();
// The screenshot key was pressed. Events are also taken while the game draws, so the picture
// waits for the next wait of the game, when the picture is whole.
void AskForScreenshot();
// If one was asked for, writes the surface as FOLDER/zolt2-YYYYMMDD-HHMMSS.png (a -2, -3 ...
// before .png when that name is taken) and says where on stderr, or why not; the game goes on
// either way. From the game's waits.
void TakeAskedScreenshot();
