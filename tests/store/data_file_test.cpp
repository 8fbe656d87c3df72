/*
 * Tests reading, writing and checking the data file as text, with no disk involved. read_data_file
 * parses the JSON, checks each member's type and range, and repairs what it can. Server ids are
 * cleaned or replaced, and unknown or null members fall back to defaults. Errors give the line of
 * the member, plus a column for JSON syntax faults. write_data_file writes the members back in
 * their original places, and validate_server checks a single server in a fixed order.
 */
#include <gtest/gtest.h>

#include "store/data_file.h"

namespace kelvo {
namespace {

// Pairs the text of a file with the exact error that reading it must give.
struct BadFile {
    std::string text;
    std::string message;
};

// Servers are counted from 1. Type errors name the member, while the server checks add the
// server's name in parentheses. Ranges are inclusive, so each refused number lies just outside
// one.
TEST(DataFileRead, RefusedFilesNameTheirFault) {
    const std::vector<BadFile> cases = {
        {"", "line 1, column 1: unexpected end of input"},
        {"{\n  \"servers\": [\n}", "line 3, column 1: unexpected character"},
        {"[]", "the file must hold one JSON object"},
        {"\"text\"", "the file must hold one JSON object"},
        {"{\n\"servers\": {}\n}", "line 2: \"servers\" must be a list."},
        {"{\"servers\": [1]}", "line 1: server 1 is not an object."},
        {"{\n\"servers\": [\n{\"id\": \"a\"},\n 7\n]}", "line 2: server 2 is not an object."},
        {"{\"servers\": [{\n\"id\": 5}]}", "line 2: server 1: \"id\" must be text."},
        {"{\"servers\": [{\n\"api\": \"\"}]}", "line 2: server 1: \"api\" must be \"openai\" or \"ollama\"."},
        {"{\"servers\": [{\n\"api\": \"claude\"}]}", "line 2: server 1: \"api\" must be \"openai\" or \"ollama\"."},
        {"{\"servers\": [{\n\"verify_tls\": \"yes\"}]}", "line 2: server 1: \"verify_tls\" must be true or false."},
        {"{\"servers\": [{\n\"name\": 1}]}", "line 2: server 1: \"name\" must be text."},
        {"{\"servers\": [{\n\"url\": []}]}", "line 2: server 1: \"url\" must be text."},
        {"{\"servers\": [{\n\"api_key\": false}]}", "line 2: server 1: \"api_key\" must be text."},
        {"{\"servers\": [{\n\"model\": {}}]}", "line 2: server 1: \"model\" must be text."},
        // Every server is read before any is validated.
        {"{\"servers\": [{\"name\": \" \"}, {\"name\": 3}]}", "line 1: server 2: \"name\" must be text."},
        {"{\n\"servers\": [{\"name\": \" \"}]}", "line 2: server 1 ( ): The server needs a name."},
        {"{\"servers\": [{\"name\": \"" + std::string(81, 'n') + "\"}]}",
         "line 1: server 1 (" + std::string(81, 'n') + "): The name is too long (80 characters at most)."},
        {"{\"servers\": [{\"name\": \"S\", \"model\": \"" + std::string(201, 'm') + "\"}]}",
         "line 1: server 1 (S): The model name is too long (200 characters at most)."},
        {"{\"servers\": [{\"name\": \"S\", \"api_key\": \"a\\u0085b\"}]}",
         "line 1: server 1 (S): The API key contains a control character."},
        {"{\"servers\": [{\"name\": \"S\", \"url\": \"ftp://x\"}]}",
         "line 1: server 1 (S): Unsupported address scheme 'ftp'. Use http:// or https://."},
        {"{\n\"active_server\": 1}", "line 2: \"active_server\" must be text."},
        {"{\n\"last_session\": 1}", "line 2: \"last_session\" must be text."},
        {"{\n\"system_prompt\": true}", "line 2: \"system_prompt\" must be text."},
        {"{\n\"system_prompt\": \"" + std::string(20001, 'p') + "\"}",
         "line 2: \"system_prompt\" is longer than 20000 characters."},
        {"{\n\"temperature\": 2.5}", "line 2: \"temperature\" must be between 0 and 2 (found 2.5)."},
        {"{\n\"temperature\": -0.1}", "line 2: \"temperature\" must be between 0 and 2 (found -0.1)."},
        {"{\"top_p\": 1.01}", "line 1: \"top_p\" must be between 0 and 1 (found 1.01)."},
        {"{\"max_tokens\": 1.5}", "line 1: \"max_tokens\" must be a whole number from 0 to 10000000 (found 1.5)."},
        {"{\"max_tokens\": 10000001}",
         "line 1: \"max_tokens\" must be a whole number from 0 to 10000000 (found 10000001)."},
        {"{\"memory_messages\": \"40\"}", "line 1: \"memory_messages\" must be a number: a whole number from 0 to 10000."},
        {"{\n\"timeout\": 4}", "line 2: \"timeout\" must be a whole number of seconds from 5 to 86400 (found 4)."},
        {"{\"timeout\": 86401}", "line 1: \"timeout\" must be a whole number of seconds from 5 to 86400 (found 86401)."},
        {"{\"stream\": \"no\"}", "line 1: \"stream\" must be true or false."},
        // The line named is the first that holds the key, even when it is elsewhere.
        {"{\"x\": \"temperature\",\n\"temperature\": 3}", "line 1: \"temperature\" must be between 0 and 2 (found 3)."},
    };
    // The whole message is compared; only the first 80 characters of the input are printed, since
    // some cases are over 20000 long.
    for (const BadFile& c : cases) {
        Result<DataFile> data = read_data_file(c.text);
        ASSERT_FALSE(data) << c.text.substr(0, 80);
        EXPECT_EQ(data.error(), c.message) << c.text.substr(0, 80);
    }
}

// Every value here sits on the edge of its range and is accepted: temperature 2, top_p 0,
// max_tokens 10000000, memory_messages 0, timeout 5 and a prompt of 20000 characters.
TEST(DataFileRead, AcceptedValuesAndDefaults) {
    Result<DataFile> data = read_data_file(
        "{\"temperature\": 2, \"top_p\": 0, \"max_tokens\": 10000000, \"memory_messages\": 0, \"timeout\": 5,"
        " \"stream\": false, \"system_prompt\": \"" + std::string(20000, 'p') + "\"}");
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(data->temperature, 2);
    EXPECT_EQ(data->top_p, 0);
    EXPECT_EQ(data->max_tokens, 10000000u);
    EXPECT_EQ(data->memory_messages, 0u);
    EXPECT_EQ(data->timeout, 5u);
    EXPECT_FALSE(data->stream);

    // null counts as missing everywhere.
    data = read_data_file(
        "{\"servers\": null, \"active_server\": null, \"last_session\": null, \"system_prompt\": null,"
        " \"temperature\": null, \"stream\": null}");
    // Null members take their defaults; last_session stays empty, and it is written back as null.
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(data->servers.size(), 2u);
    EXPECT_EQ(data->active_server, "ollama-local");
    EXPECT_FALSE(data->last_session);
    EXPECT_EQ(data->system_prompt, "You are a helpful assistant.");
    EXPECT_EQ(data->temperature, 0.7);
    EXPECT_TRUE(data->stream);
    EXPECT_NE(write_data_file(*data).find("\"last_session\": null"), std::string::npos);
}

// The api name is matched without regard to case, and missing server members get defaults. A
// repeated, blank or fully stripped id is replaced by a fresh 8-character one. Other ids lose
// disallowed characters ("my server!" becomes "myserver"), and last_session is cleaned the same
// way.
TEST(DataFileRead, ServerFieldsAndRepairs) {
    Result<DataFile> data = read_data_file(
        "{\"servers\": [{\"id\": \"a\", \"api\": \"OLLAMA\"}, {\"id\": \"a\", \"name\": \"Second\"},"
        " {\"id\": \"my server!\"}, {\"id\": \"***\"}, {}],"
        " \"active_server\": \"nowhere\", \"last_session\": \"my chat!\"}");
    ASSERT_TRUE(data) << data.error();
    ASSERT_EQ(data->servers.size(), 5u);
    const Server& first = data->servers[0];
    EXPECT_EQ(first.id, "a");
    EXPECT_EQ(first.api, ApiKind::Ollama);
    EXPECT_EQ(first.name, "Server");
    EXPECT_EQ(first.url, "http://127.0.0.1:8080");
    EXPECT_TRUE(first.verify_tls);
    EXPECT_EQ(data->servers[1].name, "Second");
    EXPECT_EQ(data->servers[1].api, ApiKind::OpenAI);
    EXPECT_EQ(data->servers[1].id.size(), 8u);  // a repeated id gets a fresh one
    EXPECT_NE(data->servers[1].id, "a");
    EXPECT_EQ(data->servers[2].id, "myserver");
    EXPECT_EQ(data->servers[3].id.size(), 8u);
    EXPECT_EQ(data->servers[4].id.size(), 8u);
    // "nowhere" matches no server, so the first server's id is used.
    EXPECT_EQ(data->active_server, "a");  // names no server: the first one's
    EXPECT_EQ(data->last_session, "mychat");

    // An empty object and an empty server list both give the two default servers.
    for (const char* empty : {"{}", "{\"servers\": []}"}) {
        data = read_data_file(empty);
        ASSERT_TRUE(data);
        ASSERT_EQ(data->servers.size(), 2u) << empty;
        EXPECT_EQ(data->servers[0].id, "ollama-local");
        EXPECT_EQ(data->servers[0].name, "Ollama (this computer)");
        EXPECT_EQ(data->servers[0].api, ApiKind::Ollama);
        EXPECT_EQ(data->servers[1].id, "openai-local");
        EXPECT_EQ(data->servers[1].name, "OpenAI-compatible (this computer)");
    }
}

// With only the first default server kept, the text shows the layout of a new file: two-space
// indents, a fixed member order and a final line feed. Whole numbers such as top_p 1 are written
// without a decimal point.
TEST(DataFileWrite, NewFileListsMembersInOrder) {
    DataFile data = DataFile::defaults();
    data.servers.resize(1);
    EXPECT_EQ(write_data_file(data),
              "{\n"
              "  \"servers\": [\n"
              "    {\n"
              "      \"id\": \"ollama-local\",\n"
              "      \"name\": \"Ollama (this computer)\",\n"
              "      \"url\": \"http://127.0.0.1:11434\",\n"
              "      \"api\": \"ollama\",\n"
              "      \"api_key\": \"\",\n"
              "      \"model\": \"\",\n"
              "      \"verify_tls\": true\n"
              "    }\n"
              "  ],\n"
              "  \"active_server\": \"ollama-local\",\n"
              "  \"last_session\": null,\n"
              "  \"system_prompt\": \"You are a helpful assistant.\",\n"
              "  \"temperature\": 0.7,\n"
              "  \"top_p\": 1,\n"
              "  \"max_tokens\": 0,\n"
              "  \"memory_messages\": 40,\n"
              "  \"timeout\": 120,\n"
              "  \"stream\": true\n"
              "}\n");
}

// Known members are written back where they stood in the file ("stream" before "servers"). Unknown
// ones, at the top level and inside a server, keep their places, so the text comes back unchanged.
TEST(DataFileWrite, UnknownMembersKeepTheirPlaces) {
    const std::string text =
        "{\n"
        "  \"note\": \"mine\",\n"
        "  \"stream\": false,\n"
        "  \"servers\": [\n"
        "    {\n"
        "      \"colour\": \"red\",\n"
        "      \"id\": \"box\",\n"
        "      \"name\": \"Box\",\n"
        "      \"url\": \"http://box:8080\",\n"
        "      \"api\": \"openai\",\n"
        "      \"api_key\": \"k\",\n"
        "      \"model\": \"m\",\n"
        "      \"verify_tls\": false,\n"
        "      \"tags\": [\n"
        "        1\n"
        "      ]\n"
        "    }\n"
        "  ],\n"
        "  \"active_server\": \"box\",\n"
        "  \"last_session\": \"abc\",\n"
        "  \"system_prompt\": \"Be brief.\",\n"
        "  \"temperature\": 0.2,\n"
        "  \"top_p\": 0.9,\n"
        "  \"max_tokens\": 100,\n"
        "  \"memory_messages\": 4,\n"
        "  \"timeout\": 30,\n"
        "  \"later\": {}\n"
        "}\n";
    Result<DataFile> data = read_data_file(text);
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(write_data_file(*data), text);
}

// The name is checked before the address, so an empty name hides the missing address.
TEST(DataFileValidate, ChecksInOrder) {
    Server server = new_server();
    EXPECT_EQ(server.id.size(), 8u);
    server.name = "";
    server.url = "";
    EXPECT_EQ(validate_server(server).error(), "The server needs a name.");
    // 80 characters is within the name limit, so the address check is reached.
    server.name = std::string(80, 'x');
    EXPECT_EQ(validate_server(server).error(),
              "This server has no address. Open the Servers page (3), press e and set one.");
    server.name = "";
    // Eighty two-byte characters pass, so the limit counts characters, not bytes; an address
    // without a scheme is accepted.
    for (int i = 0; i < 80; ++i) server.name += "é";
    server.url = "localhost:11434";
    EXPECT_TRUE(validate_server(server)) << validate_server(server).error();
    server.api_key = "tab\there";
    EXPECT_EQ(validate_server(server).error(), "The API key contains a control character.");
}

}  // namespace
}  // namespace kelvo
