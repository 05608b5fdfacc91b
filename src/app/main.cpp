// Entry point of the puzzlewink executable.
#include <csignal>

#include "app/App.h"

int main(int argc, char** argv) {
    // Past a file-size limit the system would kill the game without a word; ignored, the write
    // fails with "File too large", which the save and the log report, and the old save is kept.
    std::signal(SIGXFSZ, SIG_IGN);
    return app::Main(argc, argv);
}
