/*
 * Reads the argument list in one pass into StartOptions, matching short letters and long names
 * against the kOptions table. Flags go to set_flag; options that take a value go to set_value,
 * which checks the value's text and parses sizes. Short options may be clustered, and one that
 * takes a value uses the rest of its argument or else the next argument. The first error ends
 * parsing with its message, and a later value replaces an earlier one for the same option.
 */
#include "cli/option_parser.h"

#include <array>
#include <cstdio>
#include <optional>

#include "term/screen_side.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

enum class Option {
    File, Demo, Dump, Size, Keys, Look, Page, Help, Version, Licence, NoSplash,
    Ask, Server, Model, System, Json, NoSave, Verbose,
};

// Options without a letter have '\0' and are only known by their long names.
struct OptionInfo {
    Option option;
    char letter;
    const char* long_name;
    // Also tells flags from options that take a value: code checks this field, not the Option.
    const char* value_kind;  // what a missing value is called; nullptr for flags
};

// Several entries share one Option: "look" and "colors" both use 'c', and "licence" and "license"
// both use 'L'. find_short returns the first entry for a letter, which has the same Option either
// way.
constexpr std::array<OptionInfo, 20> kOptions{{
    {Option::File, 'f', "file", "file name"},
    {Option::Demo, 'D', "demo", nullptr},
    {Option::Dump, 'd', "dump", nullptr},
    {Option::Size, 's', "size", "size such as 100x32"},
    {Option::Keys, 'k', "keys", "list of keys"},
    {Option::Look, 'c', "look", "look name"},
    {Option::Look, 'c', "colors", "look name"},
    {Option::Page, 'p', "page", "page name"},
    {Option::Help, 'h', "help", nullptr},
    {Option::Version, 'V', "version", nullptr},
    {Option::Licence, 'L', "licence", nullptr},
    {Option::Licence, 'L', "license", nullptr},
    {Option::NoSplash, 'n', "no-splash", nullptr},
    {Option::Ask, '\0', "ask", "message"},
    {Option::Server, '\0', "server", "server name or number"},
    {Option::Model, '\0', "model", "model name"},
    {Option::System, '\0', "system", "system prompt"},
    {Option::Json, '\0', "json", nullptr},
    {Option::NoSave, '\0', "no-save", nullptr},
    {Option::Verbose, '\0', "verbose", nullptr},
}};

const OptionInfo* find_short(char letter) {
    for (const OptionInfo& info : kOptions) {
        // Entries with '\0' take part only in the long-name search.
        if (info.letter != '\0' && info.letter == letter) return &info;
    }
    return nullptr;
}

const OptionInfo* find_long(std::string_view name) {
    for (const OptionInfo& info : kOptions) {
        // Only an exact name matches, so a shortened form such as "--he" is unknown.
        if (name == info.long_name) return &info;
    }
    return nullptr;
}

// The bytes of the character starting at text[i] (one byte for a stray byte).
std::string_view character_at(std::string_view text, std::size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte: 0xC3 gives 2 and 0xE2 gives 3. A continuation byte
    // (0x80 to 0xBF) counts as 1.
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A character that runs past the end, or is not valid UTF-8, shrinks to its one lead byte. So
    // "-é" is reported as the whole é, not half of it.
    if (i + length > text.size() || !is_valid_utf8(text.substr(i, length))) length = 1;
    return text.substr(i, length);
}

void set_flag(StartOptions& options, Option option) {
    switch (option) {
        case Option::Demo: options.demo = true; break;
        case Option::Dump: options.dump = true; break;
        case Option::Help: options.help = true; break;
        case Option::Version: options.version = true; break;
        case Option::Licence: options.licence = true; break;
        case Option::NoSplash: options.no_splash = true; break;
        case Option::Json: options.ask.json = true; break;
        case Option::NoSave: options.ask.no_save = true; break;
        case Option::Verbose: options.ask.verbose = true; break;
        default: break;
    }
}

Status set_value(StartOptions& options, Option option, const std::string& value) {
    if (option == Option::File) {
        // This comes before the UTF-8 test, so a data file name may hold any bytes.
        options.data_file = value;  // file names stay raw bytes
        return {};
    }
    // Every value other than a file name must be valid UTF-8.
    if (!is_valid_utf8(value)) return fail("an argument is not valid text");
    switch (option) {
        case Option::Size: {
            // A bad size is reported at once, even when other errors follow on the line.
            Result<PageSize> size = parse_size(value);
            if (!size) return fail(size.error());
            options.size = *size;
            break;
        }
        case Option::Keys: options.keys = value; break;
        case Option::Look: options.look = value; break;
        case Option::Page: options.page = value; break;
        case Option::Ask: options.ask.message = value; break;
        case Option::Server: options.ask.server = value; break;
        case Option::Model: options.ask.model = value; break;
        case Option::System: options.ask.system = value; break;
        default: break;
    }
    return {};
}


}  // namespace

Result<PageSize> parse_size(std::string_view value) {
    // The split is at the first x or X, and both sides must parse as a side. A value with no x, or
    // with either side bad, gets the same message.
    const std::size_t split = value.find_first_of("xX");
    if (split != std::string_view::npos) {
        const std::optional<int> columns = parse_screen_side(value.substr(0, split));
        const std::optional<int> rows = parse_screen_side(value.substr(split + 1));
        if (columns && rows) return PageSize{*columns, *rows};
    }
    // Example: "abc" gives "bad size 'abc': use WxH, for example 100x32 (each 1 to 1000)".
    return fail("bad size '" + std::string(value) + "': use WxH, for example 100x32 (each 1 to " +
                std::to_string(kMaxPageSide) + ")");
}

std::string printable_option_letter(std::string_view letter) {
    if (letter.size() == 1) {
        switch (letter[0]) {
            case '\t': return "\\t";
            case '\n': return "\\n";
            case '\r': return "\\r";
            case '\'': return "\\'";
            case '"': return "\\\"";
            case '\\': return "\\\\";
            default: break;
        }
        const unsigned char byte = static_cast<unsigned char>(letter[0]);
        // Printable ASCII, from space to tilde, is shown as it is.
        if (byte >= 0x20 && byte < 0x7F) return std::string(letter);
        char escaped[16];
        // A stray non-ASCII byte is no character at all: show it as the replacement character.
        std::snprintf(escaped, sizeof escaped, "\\u{%x}", byte < 0x80 ? byte : 0xFFFDu);
        return escaped;
    }
    // C1 control characters (U+0080 to U+009F) are two bytes starting with 0xC2.
    if (letter.size() == 2 && static_cast<unsigned char>(letter[0]) == 0xC2 &&
        static_cast<unsigned char>(letter[1]) < 0xA0) {
        char escaped[16];
        std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned char>(letter[1]));
        return escaped;
    }
    // Other characters of two or more bytes are shown as they are.
    return std::string(letter);
}

Result<StartOptions> parse_command_line(const std::vector<std::string>& args, bool posixly_correct) {
    StartOptions options;
    bool reading_options = true;
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        // An argument shorter than two bytes, or not starting with '-', is an operand, so a lone
        // "-" is an operand. With posixly_correct, the first operand turns every later argument
        // into an operand.
        if (!reading_options || arg.size() < 2 || arg[0] != '-') {
            options.operands.push_back(arg);
            if (posixly_correct) reading_options = false;
            continue;
        }
        // Only the first "--" ends option reading; any later "--" is kept as an operand.
        if (arg == "--") {
            reading_options = false;
            continue;
        }
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            // The name ends at the first '='. Example: "--look=teal" gives the name "look" and the
            // value "teal", and "--look=" gives an empty value.
            const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const OptionInfo* info = find_long(name);
            if (info == nullptr) return fail("unknown option '--" + name + "'");
            if (info->value_kind == nullptr) {
                // Even an empty value is refused, as in "--demo=".
                if (equals != std::string::npos) return fail("option '--" + name + "' takes no value");
                set_flag(options, info->option);
                continue;
            }
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (index + 1 < args.size()) {
                // The next argument is taken whatever it looks like, so "--ask -d" asks the
                // message "-d".
                value = args[++index];
            } else {
                return fail("option '--" + name + "' needs a " + info->value_kind);
            }
            if (Status set = set_value(options, info->option, value); !set) return fail(set.error());
            continue;
        }
        // A cluster of short options: -nD, -cteal, -c teal.
        for (std::size_t i = 1; i < arg.size();) {
            const std::string_view letter = character_at(arg, i);
            // Every letter in the table is ASCII, so a character of more than one byte is always
            // unknown.
            const OptionInfo* info = letter.size() == 1 ? find_short(letter[0]) : nullptr;
            if (info == nullptr) return fail("unknown option '-" + printable_option_letter(letter) + "'");
            // The position moves past the letter first, so that a value attached to it starts
            // right after the letter.
            i += letter.size();
            if (info->value_kind == nullptr) {
                set_flag(options, info->option);
                continue;
            }
            std::string value;
            if (i < arg.size()) {
                // Example: "-cteal" gives the value "teal", and "-nc teal" sets no_splash and then
                // takes "teal" from the next argument.
                value = arg.substr(i);
            } else if (index + 1 < args.size()) {
                value = args[++index];
            } else {
                return fail("option '-" + std::string(letter) + "' needs an argument");
            }
            if (Status set = set_value(options, info->option, value); !set) return fail(set.error());
            // The value used up the rest of the cluster, so no letters remain to read.
            break;
        }
    }
    return options;
}

}  // namespace kelvo
