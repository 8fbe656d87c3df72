/*
 * Builds the --ask message from the option text and standard input. read_standard_input reads up
 * to the attachment limit and turns the bytes into text through the shared text-file check.
 * ask_message then either uses that text as the whole message or appends it as a file block after
 * the option text.
 */
#include "session/ask_message.h"

#include <cerrno>

#include "app/browser/attach_files.h"
#include "exchange/text_file.h"
#include "store/message_content.h"
#include "sys/read_limited.h"
#include "text/digit_groups.h"
#include "text/error_text.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr const char* kStandardInput = "standard input";

// Standard input as the text of a file; a closed standard input holds nothing.
Result<std::string, StartError> read_standard_input(int input) {
    LimitedRead read = read_up_to_limit(input, kAttachmentLimit);
    // A closed standard input (EBADF) counts as empty rather than as an error.
    if (read.error_number == EBADF) return std::string();
    if (read.error_number != 0) {
        return StartError{"cannot read standard input: " + error_text(read.error_number), false};
    }
    if (read.over_limit) {
        return StartError{std::string(kStandardInput) + " is longer than " + group_digits(kAttachmentLimit) +
                              " bytes, the most a file going with a message may hold. Cut it down and try again.",
                          false};
    }
    // This rejects binary or non-UTF-8 input with the message from text_file_from_bytes.
    Result<TextFile> file = text_file_from_bytes(kStandardInput, kStdinFileName, read.bytes);
    if (!file) return StartError{file.error(), false};
    return std::move(file->text);
}

}  // namespace

Result<std::string, StartError> ask_message(const std::string& ask, int input, bool input_is_terminal) {
    if (ask == "-") {
        auto text = read_standard_input(input);
        if (!text) return text.failure();
        std::string message(trim_white_space(*text));
        // The true flag marks an empty message as a usage error.
        if (message.empty()) return StartError{"nothing to send: standard input was empty (--ask -)", true};
        return message;
    }
    // The option text is cleaned like file text, then trimmed.
    std::string message(trim_white_space(clean_file_text(ask)));
    if (!input_is_terminal) {
        auto text = read_standard_input(input);
        if (!text) return text.failure();
        // The untrimmed text is attached. The emptiness check comes after this, so an empty --ask
        // with non-blank piped input still succeeds.
        if (!trim_white_space(*text).empty()) append_file_block(message, kStdinFileName, *text);
    }
    if (message.empty()) return StartError{"nothing to send: the message of --ask is empty", true};
    return message;
}

}  // namespace kelvo
