// The text rules of the text dialog: face names cut to the font record's field, and the typed
// size taken only as a number the font's height can hold.
#pragma once

#include <cstddef>

// Copies text into face (size bytes with the terminator), cut at the last whole UTF-8 character
// that fits in size - 1 bytes, so that a cut name stays valid and still names a prefix.
void CopyFaceName(char* face, std::size_t size, const char* text);
// An unsigned number as the dialogs read one (optional leading blanks, then the decimal digits up
// to the first other character) that fits the font's int height: true and its value. No digits,
// and also a number above 2147483647, is no number: false.
bool ParseFontHeight(const char* text, int& value);
