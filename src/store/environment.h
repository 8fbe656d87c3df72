// The environment variables the program reads, behind a lookup that tests can replace.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

class Environment {
public:
    // Returns the raw value of a variable, or nothing when it is not set.
    using Lookup = std::function<std::optional<std::string>(const std::string& name)>;

    explicit Environment(Lookup lookup);

    // The real environment of this process, read at each lookup.
    static Environment process();
    // A fixed set of variables; everything else is unset.
    static Environment from_map(std::map<std::string, std::string> variables);

    // The value of `name`, or nothing when it is unset or not valid UTF-8 (such a value
    // cannot be shown or stored as text, so it is treated as absent).
    std::optional<std::string> text(const std::string& name) const;

    // Like text(), but an empty value counts as unset too.
    std::optional<std::string> non_empty(const std::string& name) const;

private:
    Lookup lookup_;
};


}  // namespace kelvo
