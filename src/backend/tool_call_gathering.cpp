/*
 * Collects the tool calls of one reply in calls_, in the order they began. add_pieces sends each
 * stream piece through call_for, which finds the call it continues or opens one with start_call;
 * add_calls opens one call for each whole piece. bytes_ grows with every name and arguments text
 * taken in. calls() and complete_calls() hand each call to finished, which turns lone surrogate
 * halves into U+FFFD and fills defaults.
 */
#include "backend/tool_call_gathering.h"

#include <algorithm>

#include "backend/surrogate_halves.h"
#include "json/json.h"

namespace kelvo {

ToolCallGathering::Gathered& ToolCallGathering::start_call(std::size_t index) {
    Gathered& call = calls_.emplace_back();
    call.index = index;
    return call;
}

// Searches run from the newest call back, so when indexes or ids repeat, the latest matching call
// wins. Example: index 0 with id "a", then index 0 with id "b", gives two calls, both with index
// 0.
ToolCallGathering::Gathered& ToolCallGathering::call_for(const ToolCallPiece& piece) {
    const auto latest = [&](auto matches) -> Gathered* {
        const auto found = std::find_if(calls_.rbegin(), calls_.rend(), matches);
        return found == calls_.rend() ? nullptr : &*found;
    };
    if (piece.index) {
        Gathered* call = latest([&](const Gathered& c) { return c.index == *piece.index; });
        // Some servers give every call index 0; a new id still means a new call.
        if (call != nullptr && (piece.id.empty() || call->id.empty() || call->id == piece.id)) return *call;
        return start_call(*piece.index);
    }
    // next is one past the highest index used so far. With indexes 0 and 2 it is 3, so a new call
    // never shares an index with an earlier one.
    std::size_t next = 0;
    for (const Gathered& call : calls_) next = std::max(next, call.index + 1);
    if (!piece.id.empty()) {
        if (Gathered* call = latest([&](const Gathered& c) { return c.id == piece.id; })) return *call;
        return start_call(next);
    }
    // A piece with neither an index nor an id continues the last call.
    if (!calls_.empty()) return calls_.back();
    return start_call(next);
}

void ToolCallGathering::add_pieces(const std::vector<ToolCallPiece>& pieces) {
    for (const ToolCallPiece& piece : pieces) {
        Gathered& call = call_for(piece);
        // The first id that is not empty stays; later ids do not replace it.
        if (call.id.empty()) call.id = piece.id;
        // The name comes whole with the first piece; servers that repeat it are not doubled.
        if (call.name.empty()) {
            call.name = piece.name;
            bytes_ += piece.name.size();
        }
        call.arguments += piece.arguments;
        bytes_ += piece.arguments.size();
    }
}

void ToolCallGathering::add_calls(const std::vector<ToolCallPiece>& pieces) {
    for (const ToolCallPiece& piece : pieces) {
        Gathered& call = start_call(calls_.size());
        call.id = piece.id;
        call.name = piece.name;
        call.arguments = piece.arguments;
        bytes_ += piece.name.size() + piece.arguments.size();
    }
}

ToolCall ToolCallGathering::finished(const Gathered& call) const {
    ToolCall done;
    done.id = without_lone_halves(call.id);
    // Example: an OpenAI-compatible call with index 2 and no id comes out as "call_2".
    if (done.id.empty() && api_ == ApiKind::OpenAI) done.id = "call_" + std::to_string(call.index);
    done.name = without_lone_halves(call.name);
    // The empty test looks at the raw text, before lone halves are replaced.
    done.arguments = call.arguments.empty() ? "{}" : without_lone_halves(call.arguments);
    return done;
}

ToolCalls ToolCallGathering::calls() const {
    ToolCalls calls;
    calls.reserve(calls_.size());
    for (const Gathered& call : calls_) calls.push_back(finished(call));
    return calls;
}

ToolCalls ToolCallGathering::complete_calls() const {
    ToolCalls calls;
    for (const Gathered& call : calls_) {
        // The arguments are parsed in the form finished would hand out, with lone halves already
        // replaced.
        if (call.name.empty() || !parse(without_lone_halves(call.arguments))) continue;
        calls.push_back(finished(call));
    }
    return calls;
}

}  // namespace kelvo
