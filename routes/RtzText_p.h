// Encoding of RTZ documents at the file boundary. Inside the program a
// document's texts are the program's 8-bit text; files are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace rtz {

// The bytes of an 8-bit RTZ file as program text. A file is UTF-8 unless
// its XML declaration names another encoding, in which case its bytes are
// taken as they are. A leading UTF-8 byte order mark is dropped. Bytes that
// do not form UTF-8 (files of older writers held raw Latin-1 letters under
// a UTF-8 declaration) are taken as program text one by one; characters
// the program text cannot hold become "?".
std::string DecodeDocumentText(std::string_view bytes);

// Program text as UTF-8 for writing. Control characters that XML 1.0 does
// not allow anywhere (all below the blank but tab, line feed and carriage
// return) become blanks.
std::string EncodeDocumentText(std::string_view text);

}  // namespace rtz
