// The demo program started headless, as its InitInstance starts it, for the frame, view and
// application tests; the frame is closed through WM_CLOSE at the end.
#pragma once

#include "DemoApp.h"

#include <QMainWindow>

#include <gtest/gtest.h>

class DemoFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.InitInstance());
        frame = dynamic_cast<CDemoFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<CDemoView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        window = qobject_cast<QMainWindow*>(frame->GetWidget());
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        if (app.m_pMainWnd) {
            frame->m_refuseClose = false;
            app.m_pMainWnd->SendMessage(WM_CLOSE);
        }
    }

    CDemoApp app;
    CDemoFrame* frame = nullptr;
    CDemoView* view = nullptr;
    QMainWindow* window = nullptr;
};
