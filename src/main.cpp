#include <csignal>
#include <string>
#include <vector>

#include "session/program.h"

int main(int argc, char** argv) {
    // A closed pipe or socket must give an error return, never end the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return kelvo::run_kelvo(args);
}
