// The one way the engine parses XML text. Every document is read as 8-bit
// bytes, one character per byte (the game's texts and fonts are single-byte),
// whatever its declaration says, so no file is read two ways and the parser
// never decodes a multi-byte character past the end of the text.
//
//   TiXmlDocument document("font");
//   if (!core::ParseXml(document, text)) ...report document.ErrorDesc()
#pragma once

#include <string>

#include <tinyxml.h>

namespace core {

// Documents nested deeper than this are refused before parsing.
constexpr int kMaxXmlDepth = 256;

// Parses the text into the document (emptied first). The text ends at its
// first zero byte; carriage returns are dropped and a leading UTF-8
// byte-order mark is skipped; white space inside element text is kept.
// False, with the document's error set, when the text does not parse, is
// nested deeper than kMaxXmlDepth (logged, naming the document's value) or
// holds no root element.
bool ParseXml(TiXmlDocument& document, const std::string& text);

// The deepest element nesting the parser reaches in the text as ParseXml
// hands it over (cleaned, wide references mapped), stopping early once past
// the limit. For tests and fuzzing.
int XmlDepth(const std::string& text, int limit = kMaxXmlDepth);

} // namespace core
