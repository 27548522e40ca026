// check_data <data folder>: the data checker. Prints every warning and
// defect of the folder's files, and fails when there is a defect.

#include "checker.h"

#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
// The GL driver that the engine's readers bring up keeps a buffer to the end
// of the process. LeakSanitizer's fast unwinder loses that allocation's stack
// inside the driver (a frame of no module, which no suppression can name);
// the full unwinder finds it in libGLX_mesa, which the suppressions cover. A
// short program, so the slower unwinding costs nothing that shows.
extern "C" const char* __lsan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: check_data <data folder>\n";
        return 2;
    }
    check::Checker c(argv[1]);
    check::CheckDataFolder(c);
    // Warnings, as the game prints them when it loads the files, do not
    // fail the check.
    for (std::string const& line : c.warnings()) std::cout << "WARNING: " << line << "\n";
    for (std::string const& line : c.defects()) std::cout << line << "\n";
    if (!c.defects().empty()) {
        std::cout << "check_data: " << c.defects().size() << " defect(s) in " << argv[1] << std::endl;
        return 1;
    }
    std::cout << "check_data: " << argv[1] << " is sound";
    if (!c.warnings().empty()) std::cout << ", with " << c.warnings().size() << " warning(s)";
    std::cout << std::endl;
    return 0;
}
