// The record of saves that failed, by kind, until a later save of the same kind succeeds.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kelvo {

// The kinds of save, used as keys; sorted order decides which failure the status line shows.
inline constexpr const char* save_kind_settings = "settings";                // the data file
inline constexpr const char* save_kind_chat = "chat";                        // chat files
inline constexpr const char* save_kind_screen_settings = "screen settings";  // the screen settings file

class SaveFailures {
public:
    struct Entry {
        std::string kind;
        std::string message;
    };

    // Remembers the latest failure of `kind`, replacing an earlier one.
    void record(const std::string& kind, std::string message);
    // Forgets the failure of `kind` after a save of that kind succeeded.
    void clear(const std::string& kind);

    bool empty() const { return failures_.empty(); }
    std::size_t size() const { return failures_.size(); }
    // The failure of the first kind in sorted order: the one the status line shows.
    std::optional<Entry> first() const;
    // Every failure, by kind in sorted order.
    const std::map<std::string, std::string>& all() const { return failures_; }

private:
    std::map<std::string, std::string> failures_;
};

}  // namespace kelvo
