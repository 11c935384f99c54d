// The program started headless with the real texture and scene remote controls beside it, with
// helpers that lay blocks on the sheet, click sheet points as the mouse does and read the journal's
// last group.
#pragma once

#include "ProgramFiles.h"
#include "KorvelHarness.h"

#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "BuildPaths.h"

#include <QTest>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

class RealDecksHarness : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }

    void SetUp() override
    {
        KorvelHarness::SetUp();
        if (WithRealDecks()) {
            for (const char* name : {"libSheenDeck.so", "libStageDeck.so", "libPicDeck.so"})
                PlaceProgramFile(std::string(kProgramDir) + "/" + name,
                                           dir + "/" + name);
        }
        Start();
    }

    virtual bool WithRealDecks() const { return true; }

    // A function of a library the program has loaded from its folder.
    template <class Fn>
    Fn* Bound(const char* library, const char* function)
    {
        void* handle = dlopen((dir + "/" + library).c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr) << library << " is not loaded";
        if (!handle) return nullptr;
        void* symbol = dlsym(handle, function);
        dlclose(handle);
        return reinterpret_cast<Fn*>(symbol);
    }

    // Appends a fully covered w x h block at sheet point (left, top) (y upwards), rendered, and
    // starts the journal again so that it holds the block. Returns its index.
    int AddBlock(int left, int top, int w, int h, float z = 4.0f)
    {
        FZScene& scene = *view->scene;
        const int index = scene.AddEmptyPart(left, top, w, h);
        EXPECT_EQ(index, scene.GetPartCount() - 1);
        FZPart& part = *scene.GetPart(index);
        const unsigned char rgb[3] = {180, 60, 40};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) part.SetPixel(x, y, z, 255, rgb);
        view->PrepareAllParts();
        view->ShadeAllParts();
        view->CompositeAll();
        view->RestartJournal();
        return index;
    }

    // A left click on sheet point (x, y) (y upwards) through the view's window.
    void ClickSheet(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const POINT logical{x, view->scene->GetHeight() - 1 - y};
        const POINT p = view->display.LogicalToWindow(logical);
        QTest::mousePress(view->GetWidget(), Qt::LeftButton, modifiers, QPoint(p.x, p.y));
        QTest::mouseRelease(view->GetWidget(), Qt::LeftButton, modifiers, QPoint(p.x, p.y));
    }

    // The opcodes of the journal's newest group.
    std::vector<int> LastGroupOps() const
    {
        std::vector<int> ops;
        int first = 0, last = -1;
        if (!view->journal || !view->journal->FindGroup(view->journal->GetGroup(), first, last))
            return ops;
        for (int i = first; i <= last; ++i) ops.push_back(view->journal->EntryAt(i)->GetOpcode());
        return ops;
    }

    bool LastStatusIsTheEnd() const
    {
        return !statuses.empty() && statuses.back().rfind("処理終了。 処理時間", 0) == 0;
    }
};
