// The page host: the machine's screen in a web page's canvas (#screen), fed by
// the page's keyboard, pointer and clock. Built with emscripten only.
#pragma once

namespace pc::browser {

// Runs the program entry on a new machine in the page and returns its status.
// Its files are opened in /data of the page's file system, or in the folder
// that `--data DIR` among the arguments names. When it ends, the page is told
// (Module.onQuizEnd) and shows the last screen and a way to start again.
int run_in_page(int argc, char** argv, int (*entry)());

}  // namespace pc::browser
