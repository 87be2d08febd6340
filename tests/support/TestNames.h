#pragma once
// Readable names for the cases of parameterised suites. GoogleTest takes only letters, digits and
// '_' in a case's name, and the names of one suite must differ (it fails the run otherwise).

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace mirvak::test {

// A label's words joined in camel case: "19 values, one unsupported" -> "19ValuesOneUnsupported".
// Anything but an ASCII letter or digit separates words.
inline std::string nameFromLabel(std::string_view label)
{
    std::string name;
    bool wordStart = false;
    for (const char c : label) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && std::isalnum(byte)) {
            name += wordStart && !name.empty() ? char(std::toupper(byte)) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name.empty() ? std::string("Empty") : name;
}

// A text whose punctuation is the point of the case, spelled out: "//a.b" -> "SlashSlashaDotb";
// other bytes as "x" and two hex digits; "" -> "Empty".
inline std::string spelledOut(std::string_view text)
{
    std::string name;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '/':
            name += "Slash";
            break;
        case '?':
            name += "Question";
            break;
        case '#':
            name += "Hash";
            break;
        case '.':
            name += "Dot";
            break;
        case '@':
            name += "At";
            break;
        case '%':
            name += "Percent";
            break;
        case '=':
            name += "Equals";
            break;
        case ' ':
            name += "Space";
            break;
        case '-':
            name += "Minus";
            break;
        case '+':
            name += "Plus";
            break;
        default:
            if (byte < 0x80 && std::isalnum(byte)) {
                name += c;
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "x%02X", unsigned(byte));
                name += hex;
            }
        }
    }
    return name.empty() ? std::string("Empty") : name;
}

} // namespace mirvak::test
