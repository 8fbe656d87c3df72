/*
 * Each message for standard error is built into one string, with the command name in front, and
 * written with a single write_all. That way the whole line goes out together rather than in
 * pieces.
 */
#include "cli/console.h"

#include <cerrno>
#include <string>
#include <unistd.h>

#include "product.h"
#include "sys/write_whole.h"

namespace kelvo {

bool write_all(int fd, std::string_view text) { return write_whole(fd, text); }

void print_error(std::string_view message) {
    std::string line = std::string(kCommandName) + ": ";
    line += message;
    line += '\n';
    write_all(STDERR_FILENO, line);
}

void print_usage_error(std::string_view message) {
    std::string text = std::string(kCommandName) + ": ";
    text += message;
    // The help hint follows on its own line, after the line feed that ends the message.
    text += "\nTry '" + std::string(kCommandName) + " --help' for more information.\n";
    write_all(STDERR_FILENO, text);
}

}  // namespace kelvo
