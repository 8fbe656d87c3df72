// A long reply of about 311,000 short pieces (2 MB of text) as a loopback server streams it, in
// each dialect: the chat request gets the stream, one chunk per event or line; a model-list
// request gets a short list, so the program's start-up question costs nothing.
#pragma once

#include <cstdio>
#include <string>

#include "store/data_file.h"
#include "streamed_replies.h"

namespace kelvo::bench {

inline constexpr std::size_t kReplyPieceCount = 311'000;

// The text of piece i, as JSON string content (escapes written out).
inline const char* piece_text(std::size_t i) { return kPieces[i % (sizeof kPieces / sizeof kPieces[0])]; }

inline std::string chunked_head(const char* content_type) {
    return std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + content_type + "\r\nTransfer-Encoding: chunked\r\n\r\n";
}

// Events as an OpenAI-compatible server sends them, about 170 bytes each with their framing.
inline std::string openai_pieces_response() {
    std::string body = chunked_head("text/event-stream");
    body.reserve(60'000'000);
    const std::string before =
        "data: {\"id\":\"chatcmpl-739\",\"object\":\"chat.completion.chunk\",\"created\":1721631035,"
        "\"model\":\"llama3.2\",\"choices\":[{\"index\":0,\"delta\":{\"content\":\"";
    const std::string after = "\"},\"finish_reason\":null}]}\n\n";
    for (std::size_t i = 0; i < kReplyPieceCount; ++i) body += chunk_of(before + piece_text(i) + after);
    body += chunk_of(
        "data: {\"id\":\"chatcmpl-739\",\"object\":\"chat.completion.chunk\",\"created\":1721631035,"
        "\"model\":\"llama3.2\",\"choices\":[{\"index\":0,\"delta\":{},"
        "\"finish_reason\":\"stop\"}]}\n\n");
    body += chunk_of("data: [DONE]\n\n");
    return body + "0\r\n\r\n";
}

inline std::string ollama_pieces_response() {
    std::string body = chunked_head("application/x-ndjson");
    body.reserve(60'000'000);
    const std::string before =
        "{\"model\":\"llama3.1:8b\",\"created_at\":\"2024-08-26T13:14:53.7962491Z\",\"message\":{\"role\":"
        "\"assistant\",\"content\":\"";
    const std::string after = "\"},\"done\":false}\n";
    for (std::size_t i = 0; i < kReplyPieceCount; ++i) body += chunk_of(before + piece_text(i) + after);
    body += chunk_of(
        "{\"model\":\"llama3.1:8b\",\"created_at\":\"2024-08-26T13:14:53.7962491Z\",\"message\":{\"role\":"
        "\"assistant\",\"content\":\"\"},\"done\":true,\"done_reason\":\"stop\",\"total_duration\":4883583458,"
        "\"load_duration\":1334875,\"prompt_eval_count\":26,\"prompt_eval_duration\":342546000,\"eval_count\":282,"
        "\"eval_duration\":4535599000}\n");
    return body + "0\r\n\r\n";
}

inline std::string model_list_response(ApiKind api) {
    const std::string body = api == ApiKind::Ollama ? "{\"models\":[{\"name\":\"bench-model\"}]}"
                                                    : "{\"object\":\"list\",\"data\":[{\"id\":\"bench-model\"}]}";
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// Each response is built once, on first use.
inline const std::string& pieces_response_for(ApiKind api) {
    static const std::string openai = openai_pieces_response();
    static const std::string ollama = ollama_pieces_response();
    return api == ApiKind::Ollama ? ollama : openai;
}

// The reply text the pieces make, JSON escapes undone.
inline std::size_t pieces_text_bytes() {
    std::size_t total = 0;
    for (std::size_t i = 0; i < kReplyPieceCount; ++i) {
        const std::string piece = piece_text(i);
        std::size_t escapes = 0;
        for (std::size_t k = 0; k + 1 < piece.size(); ++k) {
            if (piece[k] == '\\') {
                ++escapes;
                ++k;
            }
        }
        total += piece.size() - escapes;
    }
    return total;
}

}  // namespace kelvo::bench
