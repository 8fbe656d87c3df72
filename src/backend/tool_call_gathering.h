// Putting together the tool calls of one reply. An OpenAI-compatible stream sends each call in
// pieces: the first carries the call's index, id and name, the rest further pieces of its
// arguments text, and several calls are told apart by index. Ollama, and every whole reply, send
// each call whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "store/data_file.h"

namespace kelvo {

// A tool call, or a piece of one, as one answer carries it. Lone surrogate halves may be kept in
// the texts (as in stream pieces); the gathering joins them.
struct ToolCallPiece {
    std::optional<std::size_t> index;  // which call the piece belongs to, when the server says
    std::string id;
    std::string name;
    std::string arguments;  // a piece of the JSON text; an object the server sent is written compact

    bool operator==(const ToolCallPiece&) const = default;
};

class ToolCallGathering {
public:
    explicit ToolCallGathering(ApiKind api) : api_(api) {}

    // Pieces of an OpenAI-compatible stream: joined to the call of their index (a piece with an
    // id other than that call's starts a new one); without an index, to the call of their id, or
    // else to the last call.
    void add_pieces(const std::vector<ToolCallPiece>& pieces);
    // Whole calls: each piece is a call of its own.
    void add_calls(const std::vector<ToolCallPiece>& pieces);

    bool empty() const { return calls_.empty(); }
    // The bytes of names and arguments so far, so that a reader can bound them.
    std::size_t bytes() const { return bytes_; }

    // The calls in the order they began. OpenAI-compatible: a call without an id gets
    // "call_<index>". Empty arguments read as "{}".
    ToolCalls calls() const;
    // Only the calls that are whole: a name, and arguments that are complete JSON. For a reply
    // stopped midway, whose last call may lack the rest of its arguments.
    ToolCalls complete_calls() const;

private:
    struct Gathered {
        std::size_t index = 0;
        std::string id;
        std::string name;
        std::string arguments;
    };
    Gathered& call_for(const ToolCallPiece& piece);
    Gathered& start_call(std::size_t index);
    ToolCall finished(const Gathered& call) const;

    ApiKind api_;
    std::vector<Gathered> calls_;
    std::size_t bytes_ = 0;
};

}  // namespace kelvo
