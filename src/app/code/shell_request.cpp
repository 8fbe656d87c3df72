#include "app/code/shell_request.h"

#include <utility>
#include <vector>

#include "app/code/code_runs.h"
#include "product.h"
#include "store/code_blocks.h"
#include "store/code_files.h"
#include "store/interpreters.h"

namespace kelvo {
namespace {

// The newest block of the chat written where a run of it would go, or none when there is no
// block or the file could not be made: the shell is still worth opening without it.
std::optional<std::string> newest_code_file(App& app) {
    const std::vector<CodeBlock> blocks = chat_code_blocks(app.current().chat);
    if (blocks.empty()) return std::nullopt;
    const Result<std::string> folder = private_folder(app);
    if (!folder) return std::nullopt;
    const CodeBlock& newest = blocks.back();
    const Result<std::string> file =
        write_code_file(*folder, blocks.size(), code_file_extension(newest.language), newest.code);
    if (!file) return std::nullopt;
    return *file;
}

}  // namespace

void request_shell(App& app, std::optional<std::string> command) {
    if (!app.run.interactive) {
        set_status(app, "The shell is only available in a live session.", StatusKind::Notice);
        return;
    }
    HandOverRequest request;
    if (command && !command->empty()) request.command = std::move(command);
    request.environment.emplace_back("KELVO", kShortVersion);
    if (std::optional<std::string> file = newest_code_file(app)) request.environment.emplace_back("KELVO_CODE", *file);
    app.loop.hand_over = std::move(request);
}

void request_code_run_in_shell(App& app, std::string command_line, const std::string& file) {
    app.loop.hand_over = HandOverRequest{std::move(command_line), {{"KELVO_CODE", file}}};
}

}  // namespace kelvo
