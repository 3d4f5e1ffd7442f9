#pragma once

// Plain C++ (no Qt, no Windows headers): shared by the Qt program and the
// Windows-only host files, and tested on every platform.

#include <string>
#include <string_view>
#include <vector>

namespace sorvik::host {

// One UTF-16 text as UTF-8. Invalid UTF-16 (an unpaired surrogate) is
// refused, not replaced: the result is then empty, as for an empty text.
std::string toUtf8(std::u16string_view text);

// The program's entry arguments from a split command line: the program path
// dropped, every further argument as UTF-8, one that cannot be converted as
// "" in its place so that later positions never shift.
std::vector<std::string> entryArguments(const std::vector<std::u16string> &argv);

// Splits a Windows command line by the system's own rules: blanks separate
// arguments outside quotes; 2n backslashes before a quote give n backslashes
// and the quote opens or closes quoting, 2n+1 give n and a literal quote;
// other backslashes are literal; "" inside quotes is a literal quote. The
// program path (first item) ends at its closing quote or the first blank and
// knows no escapes.
std::vector<std::u16string> splitCommandLine(std::u16string_view commandLine);

// One argument quoted so that splitCommandLine gives it back unchanged.
std::u16string quoteArgument(std::u16string_view argument);

} // namespace sorvik::host
