// The two colours the contrast window compares, and the words it shows and
// says for their ratio.
#pragma once

#include "tandrel/color.h"
#include "tandrel/contrast.h"

#include <optional>
#include <span>
#include <string>

namespace tandrel {

struct ContrastPair {
    std::optional<TColor> foreground; // 文字
    std::optional<TColor> background; // 背景
    bool operator==(const ContrastPair&) const = default;
};

// After a pick: the last pick as the text on the one before it (history is
// newest first); a slot stays empty while there is no colour for it.
ContrastPair PairOfLatestPicks(std::span<const TColor> history);
ContrastPair Swapped(const ContrastPair& pair);

// The ratio of the two, when both slots hold a colour.
std::optional<double> PairRatio(const ContrastPair& pair);

// What the window labels a check with: "通常の文字 AA" ... "文字以外 AA".
std::wstring ContrastCheckName(ContrastCheck check);
// "通常の文字 AA: 合格"; without a ratio "通常の文字 AA: -".
std::wstring ContrastVerdictLine(std::optional<double> ratio, ContrastCheck check);
// The ratio line: "4.53 : 1", or "- : 1" without a ratio.
std::wstring ContrastRatioLine(std::optional<double> ratio);
// All of it as one sentence for a screen reader: "コントラスト比 4.53 : 1。
// 通常の文字 AA 合格、... 文字以外 AA 合格。", or a word that two colours are
// still needed.
std::wstring ContrastSentence(std::optional<double> ratio);

} // namespace tandrel
