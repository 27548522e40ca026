// check_data <data folder>: the data checker. Prints every warning and
// defect of the folder's files, and fails when there is a defect.

#include "checker.h"

#include <iostream>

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
