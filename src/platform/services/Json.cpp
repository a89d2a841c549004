/*
 * Writes strings and numbers as JSON text, and reads a single flat JSON object back into a map of
 * strings. The reading helpers share one index by reference: each moves it past what it consumed,
 * and a false from any of them ends the whole parse. Escapes are resolved on reading, so the map
 * holds plain text.
 */
#include "platform/services/Json.h"

#include <cstdio>
#include <cstdlib>

namespace md {

namespace {

// Length of the well-formed UTF-8 sequence at text[i] (1..4), or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t utf8Length(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t length = 0;
    // Only the second byte's range depends on the lead byte. After E0 it starts at A0, so the
    // overlong E0 80 80 gives 0; after ED it stops at 9F, which keeps out ED A0 80, the surrogate
    // U+D800.
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c == 0xE0) length = 3, low = 0xA0;
    else if (c == 0xED) length = 3, high = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) length = 3;
    else if (c == 0xF0) length = 4, low = 0x90;
    else if (c == 0xF4) length = 4, high = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3) length = 4;
    else return 0;
    // Has to come before the reads below: a text ending in a lone C3 needs two bytes, has one, and
    // gives 0.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

} // namespace

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // JSON is UTF-8: bytes that are not (a store written by an older build, an edited file) are
            // each written as U+FFFD, so a strict reader still takes the line.
            const std::size_t length = utf8Length(text, i);
            if (length == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text, i, length);
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string fixedDecimals(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

namespace {

void skipSpace(const std::string& s, std::size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
}

// Three bytes are enough because the caller passes four hex digits, at most FFFF. For example E9
// takes the middle branch and becomes C3 A9.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Expects `i` on the opening quote and leaves it just past the closing one. After a false, `i` and
// `out` stay wherever reading stopped.
bool readString(const std::string& s, std::size_t& i, std::string& out) {
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    out.clear();
    while (i < s.size() && s[i] != '"') {
        char c = s[i++];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= s.size()) return false;
        c = s[i++];
        switch (c) {
        case '"': case '\\': case '/': out += c; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            if (i + 4 > s.size()) return false;
            char* end = nullptr;
            const std::string hex = s.substr(i, 4);
            const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
            if (end != hex.c_str() + 4) return false;
            appendUtf8(out, static_cast<unsigned>(code));
            i += 4;
            break;
        }
        default: return false;
        }
    }
    // The loop also ends when the text runs out, which means the closing quote never came.
    if (i >= s.size()) return false;
    ++i;
    return true;
}

} // namespace

// Quoted and bare values are both stored as text, so 1 and "1" look the same to the caller. After
// a false, `members` may still hold the pairs read before the failure.
bool parseFlatJson(const std::string& line, std::map<std::string, std::string>& members) {
    members.clear();
    std::size_t i = 0;
    skipSpace(line, i);
    if (i >= line.size() || line[i] != '{') return false;
    ++i;
    skipSpace(line, i);
    if (i < line.size() && line[i] == '}') return true;
    for (;;) {
        std::string key, value;
        skipSpace(line, i);
        if (!readString(line, i, key)) return false;
        skipSpace(line, i);
        if (i >= line.size() || line[i] != ':') return false;
        ++i;
        skipSpace(line, i);
        if (i < line.size() && line[i] == '"') {
            if (!readString(line, i, value)) return false;
        } else {
            const std::size_t from = i;
            while (i < line.size() && line[i] != ',' && line[i] != '}' && line[i] != ' ') ++i;
            value = line.substr(from, i - from);
            // Refuses a missing value and nested objects or arrays, since the map has room for one
            // level only.
            if (value.empty() || value[0] == '{' || value[0] == '[') return false;
        }
        // A repeated key keeps its last value.
        members[key] = value;
        skipSpace(line, i);
        if (i < line.size() && line[i] == ',') {
            ++i;
            // A key must follow the comma, so {"a":1,} fails in readString at the brace.
            continue;
        }
        if (i < line.size() && line[i] == '}') return true;
        return false;
    }
}

} // namespace md
