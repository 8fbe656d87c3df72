// A 20 MB streamed reply of short pieces in each dialect, as a whole HTTP response framed the way
// real servers frame it: one chunk per event or line.
#pragma once

#include <cstdio>
#include <string>

#include "store/data_file.h"

namespace kelvo::bench {

// The loops below stop at the first piece that takes the response to this size or beyond. Each
// reply therefore ends up slightly over 20 MB, plus its closing chunks.
inline constexpr std::size_t kReplyBytes = 20'000'000;

// The pieces are written as they must appear inside a JSON string, backslash escapes included.
// They also hold multibyte UTF-8 sequences, so a client has to decode escapes and multibyte text.
inline const char* const kPieces[] = {"The",      " server",  " streams", " one",    " token",  " at",     " a",
                                      " time",    ",",        " and",     " the",    " client", " shows",  " it",
                                      " at",      " once",    ".\\n\\n",  " \\\"Quoted\\\"", " caf\xc3\xa9",
                                      " \xe6\x88\x91\xe6\x98\xaf", " \xf0\x9f\x99\x82", " code:", " `x = 1`"};

// This frames data as one HTTP chunk: its size in lowercase hex, CRLF, the data, CRLF. For
// example, 26 bytes of data give "1a\r\n", then the data, then "\r\n".
inline std::string chunk_of(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

// Events as OpenAI sends them, each in its own chunk.
inline std::string openai_response() {
    // The blank line after the headers ends the head, so the first chunk follows at once.
    std::string body = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream; charset=utf-8\r\n"
                       "Transfer-Encoding: chunked\r\n\r\n";
    // The opening event sets the assistant role with empty content, before any text arrives.
    body += chunk_of(
        "data: {\"id\":\"chatcmpl-9nhARrdUiJWEMd5plwV1Gc9NCjb9M\",\"object\":\"chat.completion.chunk\","
        "\"created\":1721631035,\"model\":\"gpt-4o-2024-05-13\",\"system_fingerprint\":\"fp_18cc0f1fa0\","
        "\"choices\":[{\"index\":0,\"delta\":{\"role\":\"assistant\",\"content\":\"\"},\"logprobs\":null,"
        "\"finish_reason\":null}],\"usage\":null}\n\n");
    for (std::size_t i = 0; body.size() < kReplyBytes; ++i) {
        // The index wraps around the 23 pieces, so the text repeats the same cycle until the size
        // is reached.
        const char* piece = kPieces[i % (sizeof kPieces / sizeof kPieces[0])];
        body += chunk_of(
            "data: {\"id\":\"chatcmpl-9nhARrdUiJWEMd5plwV1Gc9NCjb9M\",\"object\":\"chat.completion.chunk\","
            "\"created\":1721631035,\"model\":\"gpt-4o-2024-05-13\",\"system_fingerprint\":\"fp_18cc0f1fa0\","
            "\"choices\":[{\"index\":0,\"delta\":{\"content\":\"" + std::string(piece) +
            "\"},\"logprobs\":null,\"finish_reason\":null}],\"usage\":null}\n\n");
    }
    // The stream ends with an empty delta carrying finish_reason "stop", followed by the "[DONE]"
    // event.
    body += chunk_of(
        "data: {\"id\":\"chatcmpl-9nhARrdUiJWEMd5plwV1Gc9NCjb9M\",\"object\":\"chat.completion.chunk\","
        "\"created\":1721631035,\"model\":\"gpt-4o-2024-05-13\",\"system_fingerprint\":\"fp_18cc0f1fa0\","
        "\"choices\":[{\"index\":0,\"delta\":{},\"logprobs\":null,\"finish_reason\":\"stop\"}],\"usage\":null}\n\n");
    body += chunk_of("data: [DONE]\n\n");
    // A zero-size chunk tells the reader that the chunked body has ended.
    return body + "0\r\n\r\n";
}

// Lines as Ollama sends them, each in its own chunk.
inline std::string ollama_response() {
    std::string body = "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t i = 0; body.size() < kReplyBytes; ++i) {
        const char* piece = kPieces[i % (sizeof kPieces / sizeof kPieces[0])];
        body += chunk_of("{\"model\":\"llama3.1:8b\",\"created_at\":\"2024-08-26T13:14:53.7962491Z\",\"message\":{"
                         "\"role\":\"assistant\",\"content\":\"" + std::string(piece) + "\"},\"done\":false}\n");
    }
    // Only this last line has "done" set to true, and its content is empty.
    body += chunk_of(
        "{\"model\":\"llama3.1:8b\",\"created_at\":\"2024-08-26T13:14:53.7962491Z\",\"message\":{\"role\":"
        "\"assistant\",\"content\":\"\"},\"done\":true,\"done_reason\":\"stop\",\"total_duration\":4883583458,"
        "\"load_duration\":1334875,\"prompt_eval_count\":26,\"prompt_eval_duration\":342546000,\"eval_count\":282,"
        "\"eval_duration\":4535599000}\n");
    return body + "0\r\n\r\n";
}

// Each response is built once, on first use.
inline const std::string& response_for(ApiKind api) {
    // Both statics are initialised on the first call, whichever dialect it asks for, so each 20 MB
    // response is built just once.
    static const std::string openai = openai_response();
    static const std::string ollama = ollama_response();
    return api == ApiKind::Ollama ? ollama : openai;
}

}  // namespace kelvo::bench
