/*
 * Checks that codes -1 to -11 each give their exact text and that the other codes tried give null.
 */
#include "ErrorMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ErrorMessageTest, EveryCodeHasItsMessage)
{
    const char* expected[] = {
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
    for (int i = 0; i < 11; ++i) {
        // Code -1 is entry 0 of the table and -11 is entry 10.
        const char* text = GetErrorMessageText(-(i + 1));
        ASSERT_NE(text, nullptr) << -(i + 1);
        EXPECT_EQ(std::string(text), expected[i]);
    }
}

TEST(ErrorMessageTest, CodesWithoutMessage)
{
    // The last code is the smallest int, which cannot be negated into an index without overflow.
    for (int code : {0, 1, 5, -12, -13, -100, -2147483647 - 1})
        EXPECT_EQ(GetErrorMessageText(code), nullptr) << code;
}

}  // namespace
