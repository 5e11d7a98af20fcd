#include "tandrel/ansi.h"

namespace tandrel {

namespace {

// Code pages whose conversion takes no flags and no default-character report.
bool TakesNoFlags(unsigned cp) {
    return (cp >= 50220 && cp <= 50229) || cp == 52936 || (cp >= 57002 && cp <= 57011) ||
           cp == 65000 || cp == 42;
}

} // namespace

AnsiRule AnsiRuleFor(unsigned cp) {
    AnsiRule r;
    if (cp == kCodePageUtf8 || cp == 54936) {
        r.errInvalid = true;
        r.holdsAllText = true;
    } else if (cp == 65000) {
        // UTF-7: every text has a form, but no flag may be given.
        r.holdsAllText = true;
    } else if (TakesNoFlags(cp)) {
        r.roundTrip = true;
    } else {
        r.noBestFit = true;
        r.reportDefault = true;
    }
    return r;
}

bool IsWellFormedUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ToAnsiExactly(std::u16string_view text, unsigned codePage,
                                         const AnsiSystem& system) {
    if (text.empty())
        return std::string();
    const AnsiRule rule = AnsiRuleFor(codePage);
    // A lone surrogate has no form in any code page; the Unicode ones would
    // otherwise put U+FFFD in its place without saying so.
    if (!IsWellFormedUtf16(text) || !system.narrow)
        return std::nullopt;
    bool usedDefault = false;
    auto bytes = system.narrow(text, codePage, rule, rule.reportDefault ? &usedDefault : nullptr);
    if (!bytes || usedDefault)
        return std::nullopt;
    if (rule.roundTrip) {
        if (!system.widen)
            return std::nullopt;
        const auto back = system.widen(*bytes, codePage);
        if (!back || *back != text)
            return std::nullopt;
    }
    return bytes;
}

} // namespace tandrel
