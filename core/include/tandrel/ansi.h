// The one rule for text handed to the ANSI form of a system call.
//
// The ANSI forms come first because they are the program's contract with
// other programs and with its own first copy: the mutex name, the main
// window's class and title, the help file and viewer title, the INI file's
// text and the values sent into other programs' edit fields all exist in the
// system code page. Text that the code page cannot hold exactly is refused
// (never sent as '?'), so the caller can take the wide form instead.
//
// Which checks the system's conversion allows depends on the code page: the
// Unicode encodings (UTF-8, GB18030) reject the no-best-fit flag and the
// "default character used" report, and a few stateful or symbol code pages
// take no flags at all. Where the report is not available, the result is
// converted back and compared.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

inline constexpr unsigned kCodePageUtf8 = 65001;

struct AnsiRule {
    bool noBestFit = false;     // WC_NO_BEST_FIT_CHARS
    bool reportDefault = false; // pass lpUsedDefaultChar and refuse when it is set
    bool errInvalid = false;    // WC_ERR_INVALID_CHARS: fail on a lone surrogate
    bool roundTrip = false;     // convert back and compare (no report available)
    // Every well-formed UTF-16 text has a form here; only a lone surrogate
    // has none.
    bool holdsAllText = false;
};

// The rule for an explicit code page (the caller resolves CP_ACP first).
AnsiRule AnsiRuleFor(unsigned codePage);

// True when the UTF-16 text has no lone surrogate.
bool IsWellFormedUtf16(std::u16string_view text);

// The system's conversions as the rule uses them. narrow gets the rule's
// flags; usedDefault is null when the rule asks for no report. Both answer
// nullopt when the system call fails.
struct AnsiSystem {
    std::function<std::optional<std::string>(std::u16string_view, unsigned codePage,
                                             const AnsiRule&, bool* usedDefault)>
        narrow;
    std::function<std::optional<std::u16string>(std::string_view, unsigned codePage)> widen;
};

// The bytes of text in the code page, or nullopt when some character has no
// exact form there (or the system refused).
std::optional<std::string> ToAnsiExactly(std::u16string_view text, unsigned codePage,
                                         const AnsiSystem& system);

} // namespace tandrel
