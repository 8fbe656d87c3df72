// What a message sent from Kelvo is made of, and what it names: the typed text followed by the
// blocks of the files attached to it, and the title a new chat takes from its first message.
// The Chat page and `kelvo --ask` both build their messages here.
#pragma once

#include <string>
#include <string_view>

#include "store/chat.h"

namespace kelvo {

// An attached file as it goes into a message: "[File: name]", then the text in a fence without
// its final line breaks.
std::string file_block(std::string_view name, std::string_view text);

// Adds a file's block to the message, after a blank line when the message holds text already.
void append_file_block(std::string& content, std::string_view name, std::string_view text);

// The chat's title from the first message: its first line, trimmed, at most 42 characters
// (then cut and ended with "…").
std::string title_from_message(std::string_view content);

// A chat with no messages yet that is still called "New chat" takes its title from the message
// about to become its first; a message whose first line is blank leaves the title alone.
void title_new_chat(Chat& chat, std::string_view first_message);

}  // namespace kelvo
