/*
 * Turns the two newest colours of a pick history into an optional pair, and the pair's contrast
 * ratio into Japanese text. A missing colour makes PairRatio return nothing, and each of the text
 * functions that take a ratio has its own wording for that, so the result can be passed straight
 * on. No state is kept between calls.
 */
#include "tandrel/contrastpair.h"

namespace tandrel {

// Entry 0 becomes the foreground and entry 1 the background; with a single entry the background
// stays unset and PairRatio gives nothing.
ContrastPair PairOfLatestPicks(std::span<const TColor> history) {
    ContrastPair pair;
    if (!history.empty())
        pair.foreground = history[0];
    if (history.size() > 1)
        pair.background = history[1];
    return pair;
}

ContrastPair Swapped(const ContrastPair& pair) {
    return {pair.background, pair.foreground};
}

std::optional<double> PairRatio(const ContrastPair& pair) {
    if (!pair.foreground || !pair.background)
        return std::nullopt;
    return ContrastRatio(*pair.foreground, *pair.background);
}

std::wstring ContrastCheckName(ContrastCheck check) {
    switch (check) {
    case ContrastCheck::NormalAA:
        return L"通常の文字 AA";
    case ContrastCheck::LargeAA:
        return L"大きな文字 AA";
    case ContrastCheck::NormalAAA:
        return L"通常の文字 AAA";
    case ContrastCheck::LargeAAA:
        return L"大きな文字 AAA";
    case ContrastCheck::NonTextAA:
        // Leaves the switch for the shared return, which also covers a value outside the
        // enumerators.
        break;
    }
    return L"文字以外 AA";
}

namespace {

const wchar_t* Verdict(double ratio, ContrastCheck check) {
    return Passes(ratio, check) ? L"合格" : L"不合格";
}

} // namespace

std::wstring ContrastVerdictLine(std::optional<double> ratio, ContrastCheck check) {
    return ContrastCheckName(check) + L": " + (ratio ? Verdict(*ratio, check) : L"-");
}

std::wstring ContrastRatioLine(std::optional<double> ratio) {
    return ratio ? ContrastRatioText(*ratio) : L"- : 1";
}

std::wstring ContrastSentence(std::optional<double> ratio) {
    if (!ratio)
        return L"コントラスト比は、2 つの色を取ると表示されます。";
    std::wstring s = L"コントラスト比 " + ContrastRatioText(*ratio) + L"。";
    // Empty before the first check, so the list does not begin with a comma.
    const wchar_t* separator = L"";
    for (const ContrastCheck check : kContrastChecks) {
        s += separator + ContrastCheckName(check) + L' ' + Verdict(*ratio, check);
        separator = L"、";
    }
    return s + L"。";
}

} // namespace tandrel
