// The box of a request or command refused at once because its result would be larger than the
// largest part: "できあがるﾊﾟｰﾂ（w x h ﾋﾟｸｾﾙ）が大きすぎます。" and the value that makes it smaller.
#pragma once

#include <cstdio>
#include <string>

// True, with the result's size it gives, when text is such a box. For bounds on a size the test
// cannot work out exactly; a size worked out from the inputs is written out in the expected text.
inline bool TooLargeSizeIn(const std::string& text, long long& width, long long& height)
{
    const std::string opening = "できあがるﾊﾟｰﾂ（";
    if (text.rfind(opening, 0) != 0) return false;
    return std::sscanf(text.c_str() + opening.size(), "%lld x %lld", &width, &height) == 2;
}

// The box for a result of width x height that the value field makes smaller (none: the part): the
// text a box must show once its size is known.
inline std::string TooLargeBox(long long width, long long height, const std::string& field)
{
    return "できあがるﾊﾟｰﾂ（" + std::to_string(width) + " x " + std::to_string(height) +
           " ﾋﾟｸｾﾙ）が大きすぎます。" + (field.empty() ? "ﾊﾟｰﾂ" : "「" + field + "」") +
           "を小さくしてください。";
}
