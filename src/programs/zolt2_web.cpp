// zolt2-web: the game in a web page, with the keyboard, the speaker and the tick of the browser.
#include "platform/web/web_backend.h"
#include "programs/page_options.h"
#include "shell/main_sequence.h"

int main(int argc, char** argv) {
  StartWebBackend();
  ReadPageOptions(argc, argv);
  RunProgram();
}
