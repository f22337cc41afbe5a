// Text helpers: conversions between text, numbers and booleans, splitting,
// joining and trimming. Byte strings throughout, independent of the process
// locale (ASCII digits, "." as decimal point); nothing throws or logs: text
// that does not hold what is asked for gives 0, 0.0, false or the empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "oru/core/tokenizer.h"

class Value;

namespace core {

// Every piece between separators, empty pieces included, then empty texts
// appended until there are at least min_count.
std::vector<std::string> Split(const std::string& text, const std::string& separator,
                               unsigned min_count = 0);
// As Split, each piece as a STRING value.
std::vector<Value> SplitValues(const std::string& text, const std::string& separator,
                               unsigned min_count = 0);
// The text with every occurrence of the separator removed.
std::string EraseAll(const std::string& text, const std::string& separator);
std::string Join(const std::vector<std::string>& parts, const std::string& separator);
// Removes leading and trailing blanks (code 32 only).
std::string Trim(const std::string& text);

// "true", "yes" and "1" exactly; every other text is false.
bool ToBool(const std::string& text);
std::int32_t ToInt(const std::string& text);
std::uint32_t ToUInt(const std::string& text);
std::uint32_t HexToUInt(const std::string& text);
float ToFloat(const std::string& text);

std::string ToString(bool value);
std::string IntToString(std::int32_t value);
// Lower-case digits of the 32-bit pattern, no prefix.
std::string ToHexString(std::int32_t value);
// Six significant digits, as the printf conversion %g writes them.
std::string FloatToString(float value);
// Seconds as hours:minutes:seconds, each field at least two digits.
std::string FormatTime(std::uint32_t seconds);

// The text a data file's bytes hold, as every reader of the game's text
// files (the defaults and config.cfg, the name lists) takes it: a UTF-8
// byte-order mark at the start is skipped, as editors write one, and the
// text ends at the first zero byte. *textAfterZero tells whether anything
// but zero bytes follows that byte: no whole text file holds that.
std::string_view FileText(std::string_view bytes, bool* textAfterZero);
// Whether the text holds a byte no line of a text file holds: a control
// byte (zero, a lone carriage return, DEL ...); a tab only when tabs are
// not allowed.
bool HasControlByte(std::string_view text, bool tabAllowed);
// Whether the text holds a UTF-8 byte-order mark anywhere. Past a file's
// start (FileText skips the one there) it is no part of any line: it is
// left over from joining files.
bool HasByteOrderMark(std::string_view text);

// Text made safe for an XML attribute or element: & < > " become entities.
std::string EscapeXml(const std::string& text);

} // namespace core
