/*
 * Looks up the fixed Japanese message of a status code in a table, after answering the one code
 * that lies apart from the table's run.
 */
#include "ErrorMessage.h"

namespace {

// Dense over -1..-11: entry i holds the message of code -(i + 1).
const char* const kMessages[] = {
    "何らかのｴﾗｰが起りました。",
    "ﾒﾓﾘｰ不足です。",
    "配列の範囲外にｱｸｾｽしました。",
    "不適当なﾊﾟﾗﾒｰﾀｰです。",
    "ﾌｧｲﾙを開けませんでした。",
    "ﾌｧｲﾙからﾃﾞｰﾀを読み込めませんでした。",
    "ﾌｧｲﾙにﾃﾞｰﾀを書き込めませんでした。",
    "未対応のﾃﾞｰﾀ形式です。",
    "ﾊﾞｰｼﾞｮﾝの異なるﾌｧｲﾙです。",
    "最大値を超えています。",
    "ﾃﾞｰﾀがありません。",
};

}  // namespace

const char* GetErrorMessageText(int code)
{
    if (code == kClipboardNoAnswerCode) return "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの画像を持つﾌﾟﾛｸﾞﾗﾑが応答しません。";
    const int count = static_cast<int>(sizeof(kMessages) / sizeof(kMessages[0]));
    // The table's length, 11, sets the lowest code accepted, so -12 gives null.
    if (code >= 0 || code < -count) return nullptr;
    return kMessages[-code - 1];
}
