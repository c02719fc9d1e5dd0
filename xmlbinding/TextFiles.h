// The text-file helpers through which the XML documents reach a parse
// context and are stored: the weather documents and the RTZ files.
//
// Paths are file-system paths (see platform/util/FileIo.h). Any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/util/Text.h"

// Reads a whole text file. A file that starts with FF FE is UTF-16
// little-endian, one with FE FF UTF-16 big-endian; their text after the
// mark is converted to the program's 8-bit text. Any other file (also one
// that holds nothing but the two-byte mark) is taken byte for byte from its
// first byte, so UTF-8 text and a UTF-8 byte order mark pass through
// unchanged. False when the file is missing, empty or cannot be read in
// full, or while another open of it holds a lock on it (flock); `text` is
// then unchanged. `encoding`, when given, tells how the file
// was taken.
bool LoadTextFileAnyEncoding(const std::string& path, std::string& text,
                             kovren::util::TextEncoding* encoding = nullptr);

// Writes 8-bit text as UTF-16 little-endian with the mark FF FE, replacing
// the file as one step (an existing file stays as it was when writing
// fails). False on failure.
bool SaveTextFileUtf16(const std::string& path, std::string_view text);
