/*
 * Calls ShowErrorMessage while a MessageBoxScript keeps a record of the boxes, then checks how
 * many were shown and what the first one held.
 */
#include "CWnd.h"
#include "ErrorMessage.h"
#include "PlatformTesting.h"

#include <gtest/gtest.h>

namespace {

TEST(ShowErrorMessageTest, ShowsTheCodesMessageWithDefaultCaptionAndOk)
{
    MessageBoxScript script;
    CWnd parent;
    ShowErrorMessage(&parent, -11);
    // Asserted, not just expected, because the next line indexes the first record.
    ASSERT_EQ(script.Shown().size(), 1u);
    const MessageBoxRecord& box = script.Shown()[0];
    EXPECT_EQ(box.text, "ﾃﾞｰﾀがありません。");
    EXPECT_TRUE(box.defaultCaption);
    EXPECT_EQ(box.type, MB_OK);
    EXPECT_EQ(box.owner, parent.GetSafeHwnd());
}

TEST(ShowErrorMessageTest, EveryListedCodeShowsOneBox)
{
    MessageBoxScript script;
    CWnd parent;
    // Codes run downward, so box i holds the text of code -(i + 1): box 0 is -1, box 10 is -11.
    for (int code = -1; code >= -11; --code) ShowErrorMessage(&parent, code);
    ASSERT_EQ(script.Shown().size(), 11u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(script.Shown()[i].text, GetErrorMessageText(-(i + 1)));
}

TEST(ShowErrorMessageTest, ShowsNothingWithoutParentOrMessage)
{
    MessageBoxScript script;
    CWnd parent;
    ShowErrorMessage(nullptr, -2);
    for (int code : {0, 1, -12, -100}) ShowErrorMessage(&parent, code);
    EXPECT_TRUE(script.Shown().empty());
}

}  // namespace
