/*
 * Turns a Windows command line into UTF-8 arguments, and one argument back into command-line text.
 * splitCommandLine cuts the line into UTF-16 items, and entryArguments drops the first and passes
 * the others through toUtf8. quoteArgument writes text that the loop after the program path in
 * splitCommandLine undoes, so the backslash and quote rules in the two must change together. The
 * functions share no state.
 */
#include "app/host_arguments.h"

#include <cstdint>

namespace sorvik::host {

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The caller passes a code point up to 0x10FFFF that is not a surrogate. 0xE9 takes the two-byte
// branch and gives C3 A9.
void appendUtf8(std::string &out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
                return {};
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            const std::uint32_t code = 0x10000 + ((static_cast<std::uint32_t>(c) - 0xD800) << 10)
                + (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
            appendUtf8(out, code);
            // Steps over the low half, which the next pass would otherwise refuse as unpaired.
            ++i;
        } else if (isLowSurrogate(c)) {
            return {};
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::vector<std::string> entryArguments(const std::vector<std::u16string> &argv)
{
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < argv.size(); ++i)
        arguments.push_back(toUtf8(argv[i]));
    return arguments;
}

std::vector<std::u16string> splitCommandLine(std::u16string_view line)
{
    std::vector<std::u16string> argv;
    std::size_t i = 0;

    // The program path: no escapes, quotes only toggle.
    std::u16string program;
    bool quoted = false;
    for (; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && isBlank(c)) {
            break;
        } else {
            program += c;
        }
    }
    // Added even for an empty line, so the result has at least one item.
    argv.push_back(program);

    while (true) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        // Trailing blanks end the list here without adding an empty argument, while a written ""
        // still adds one below.
        if (i >= line.size())
            break;
        std::u16string argument;
        quoted = false;
        while (i < line.size()) {
            const char16_t c = line[i];
            if (c == u'\\') {
                std::size_t slashes = 0;
                while (i < line.size() && line[i] == u'\\') {
                    ++slashes;
                    ++i;
                }
                // Three backslashes and a quote give one backslash and a literal quote, both
                // consumed here. After an even number the quote is left for the next pass, which
                // treats it as opening or closing.
                if (i < line.size() && line[i] == u'"') {
                    argument.append(slashes / 2, u'\\');
                    if (slashes % 2 == 1) {
                        argument += u'"';
                        ++i;
                    }
                } else {
                    argument.append(slashes, u'\\');
                }
            } else if (c == u'"') {
                // The text stays quoted after a doubled quote. Outside quotes the same pair opens
                // and closes at once and adds nothing.
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    argument += u'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else if (!quoted && isBlank(c)) {
                break;
            } else {
                argument += c;
                ++i;
            }
        }
        argv.push_back(argument);
    }
    return argv;
}

std::u16string quoteArgument(std::u16string_view argument)
{
    // Quotes are added even where they are not needed, which keeps empty arguments and those with
    // blanks whole.
    std::u16string out = u"\"";
    std::size_t slashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++slashes;
            continue;
        }
        if (c == u'"') {
            // One backslash before a quote becomes three: splitCommandLine halves them to one and
            // takes the quote literally.
            out.append(slashes * 2 + 1, u'\\');
        } else {
            out.append(slashes, u'\\');
        }
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, u'\\'); // before the closing quote
    out += u'"';
    return out;
}

} // namespace sorvik::host
