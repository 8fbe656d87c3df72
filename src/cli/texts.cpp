/*
 * Holds the fixed help, version and terms texts. The help and terms texts are function-local
 * statics, built on the first call and returned by reference, so every caller gets the same
 * lasting string. The version line is put together anew on each call from the product constants.
 * Each text ends in a newline, so it can be written out as it stands.
 */
#include "cli/texts.h"

#include "product.h"

namespace kelvo {

// Only the first call builds the string; C++ makes that first initialisation happen once even when
// two threads call at the same moment.
const std::string& help_text() {
    // Descriptions start at the 23rd column, and wrapped lines are indented with 22 spaces to line
    // up under them; a new option should keep to that column.
    static const std::string text =
        "Kelvo: a terminal chat client for LLM servers (OpenAI-compatible and Ollama).\n"
        "By Loomwright.\n"
        "\n"
        "Usage:\n"
        "  kelvo [-Dn] [-c look] [-p page] [-f file | file]\n"
        "  kelvo -d [-n] [-c look] [-p page] [-f file | file | -D] [-s WxH] [-k keys]\n"
        "  kelvo --ask TEXT [--server S] [--model M] [--system TEXT] [--json]\n"
        "        [--no-save] [--verbose] [-f file | file | -D]\n"
        "  kelvo -h | -V | -L\n"
        "\n"
        "Options:\n"
        "  -f, --file FILE     Use this data file (default: $KELVO_FILE, else\n"
        "                      $XDG_DATA_HOME/kelvo/kelvo.json, else\n"
        "                      $HOME/.local/share/kelvo/kelvo.json). Chats are kept in\n"
        "                      a folder called sessions next to it. The file can also\n"
        "                      be given as the one operand: kelvo chats.json\n"
        "  -D, --demo          Start with sample data and a built-in echo server.\n"
        "                      Nothing is saved. Cannot be used with a data file.\n"
        "  -d, --dump          Print one page as plain text to standard output and exit.\n"
        "                      Needs no terminal and never writes any file.\n"
        "  -s, --size WxH      With -d: the page size in columns x rows (1 to 1000 each).\n"
        "                      Default: COLUMNS and LINES if both are set, else 100x32.\n"
        "  -k, --keys KEYS     With -d: press these keys first, for example\n"
        "                      \"2 Down Enter\" or \"a text:hello Enter wait\".\n"
        "  -p, --page PAGE     Open (or print) this page: chat, sessions, servers,\n"
        "                      models, summary, checks, tools or settings; a page's number key\n"
        "                      (-p 2) also works, and splash shows the start-up screen.\n"
        "                      Overrides the Start on page setting for this run.\n"
        "  -c, --colors NAME   Color look for this run (not saved): full, teal, winter,\n"
        "                      harbor, dusk, wendle, spring, autumn, ember, samhain,\n"
        "                      white, green, amber, classic-dark or classic-light.\n"
        "  -n, --no-splash     Skip the start-up splash screen.\n"
        "  -h, --help          Show this help and exit.\n"
        "  -V, --version       Show the version and exit.\n"
        "      --ask TEXT      Send TEXT as a new chat's message, print the reply to\n"
        "                      standard output as it arrives, and exit. Standard input\n"
        "                      that is not a terminal goes with it as a file named\n"
        "                      stdin; --ask - reads the whole message from it instead.\n"
        "                      The chat is saved, to be opened on the Sessions page.\n"
        "      --server NAME   With --ask: this server (part of its name, or its place\n"
        "                      in the list). Default: the active server.\n"
        "      --model NAME    With --ask: this model. Default: the server's own.\n"
        "      --system TEXT   With --ask: the instructions for this message.\n"
        "      --json          With --ask: print one JSON object at the end instead\n"
        "                      (text, thinking, model, server, usage, chat).\n"
        "      --no-save       With --ask: keep no chat file.\n"
        "      --verbose       With --ask: show the model's thinking on standard error.\n"
        "  \n"
        "\n"
        "Environment: KELVO_FILE, XDG_DATA_HOME, XDG_CONFIG_HOME, HOME, COLUMNS, LINES,\n"
        "LC_ALL, LC_CTYPE, LANG, KELVO_ASCII, KELVO_UNICODE, NO_COLOR, COLORTERM,\n"
        "KELVO_NO_SPLASH, KELVO_TODAY, KELVO_TIME, POSIXLY_CORRECT.\n"
        "\n"
        "Exit status: 0 success, 1 error while running, 2 usage error.\n";
    // The page names listed under -p are the ones plan_start names when it rejects a page. The two
    // exit statuses at the end are the ones StartError's usage flag chooses between.
    return text;
}

// Joins the product name, the short version and the build date with a space and parentheses,
// ending in a newline. Nothing is cached, so each call returns a fresh string.
std::string version_line() {
    return std::string(kProductName) + " " + kShortVersion + " (alpha, built " + kBuildDate + ")\n";
}

const std::string& licence_text() {
    // The terms are plain ASCII with hard line breaks, so they print the same on any terminal.
    static const std::string text =
        "Kelvo: terms of use\n"
        "\n"
        "Kelvo is provided \"as is\", without warranty of any kind, express or implied,\n"
        "including the warranties of merchantability, fitness for a particular purpose\n"
        "and non-infringement. In no event shall the authors be liable for any claim,\n"
        "damages or other liability arising from the use of this program.\n"
        "\n"
        "You may use and copy Kelvo freely. What you send to a language-model server is\n"
        "governed by that server's own terms; Kelvo only carries it there.\n";
    return text;
}

}  // namespace kelvo
