// The program started with the real texture and scene remote controls beside it: what start-up
// hands over to them.
#include "ProgramFiles.h"
#include "KorvelHarness.h"

#include "FZAttributeEx.h"
#include "FZShadow.h"
#include "CDialog.h"
#include "DialogDriver.h"
#include "PaintCounter.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QWidget>

#include <dlfcn.h>

#include <filesystem>

namespace {

class KorvelDecksTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }

    void SetUp() override
    {
        KorvelHarness::SetUp();
        for (const char* name : {"libSheenDeck.so", "libStageDeck.so", "libPicDeck.so"}) {
            PlaceProgramFile(std::string(kProgramDir) + "/" + name,
                                       dir + "/" + name);
        }
        BeforeStart();
        Start();
    }
    // Writes what the program finds in its folder at start.
    virtual void BeforeStart() {}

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
};

TEST_F(KorvelDecksTest, StartUpHandsTheSheetsTextureAndTheSceneSettingsToTheRemotes)
{
    auto getAttribute =
        Bound<void(FZAttributeEx&)>("libSheenDeck.so", "DDAttribute_GetAttribute");
    auto getColorBind = Bound<int()>("libSheenDeck.so", "DDAttribute_GetColorBind");
    ASSERT_TRUE(getAttribute && getColorBind);
    FZAttributeEx texture;
    getAttribute(texture);
    EXPECT_EQ(texture.diffuse, 0.0f);  // the base sheet is unlit
    EXPECT_EQ(texture.ambient, 1.0f);
    EXPECT_EQ(getColorBind(), 0);

    auto getShadow = Bound<void(FZShadowEx&)>("libStageDeck.so", "DDScene_GetShadow");
    auto getBaseZ = Bound<void(float&)>("libStageDeck.so", "DDScene_GetPartBaseZ");
    ASSERT_TRUE(getShadow && getBaseZ);
    FZShadowEx shadow;
    getShadow(shadow);
    EXPECT_FLOAT_EQ(shadow.GetDensity(), 0.3f);
    EXPECT_EQ(shadow.GetSoftness(), 0.0f);
    float baseZ = 0.0f;
    getBaseZ(baseZ);
    EXPECT_EQ(baseZ, 10.0f);
}

// The remotes shown at start, as their settings say once a user has shown them.
class KorvelAtRestTest : public KorvelDecksTest {
protected:
    void BeforeStart() override
    {
        for (const char* name : {"DDAttribute.ini", "DDScene.ini"})
            WriteFile(name, "[Window]\nDisplay=1\n");
    }
};

TEST_F(KorvelAtRestTest, TheMainWindowAndTheShownRemotesRestOnceTheyHavePainted)
{
    ProcessEvents();
    EXPECT_EQ(PaintsAtRest(frame), "");
    int remotes = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* remote = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (!remote || !w->isVisible()) continue;
        ++remotes;
        EXPECT_EQ(PaintsAtRest(remote), "") << w->windowTitle().toStdString();
    }
    EXPECT_EQ(remotes, 2);
}

}  // namespace
