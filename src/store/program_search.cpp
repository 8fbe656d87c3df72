#include "store/program_search.h"

#include "sys/search_path.h"

namespace kelvo {

bool program_exists(std::string_view name, const Environment& env) {
    if (name.empty()) return false;
    if (name.find('/') != std::string_view::npos) {
        const FileFacts facts = file_facts(std::string(name));
        return facts.regular && facts.executable;
    }
    // A shell takes no PATH at all as the current folder, like an empty entry.
    return find_program(name, env.text("PATH").value_or(""), file_facts, EmptyPathEntry::CurrentFolder).has_value();
}

}  // namespace kelvo
