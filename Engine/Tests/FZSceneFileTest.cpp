#include "FZScene.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FByteReader.h"
#include "FByteWriter.h"
#include "FDib.h"
#include "FZAttributeEx.h"
#include "FZFileHeader.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZPartRecordWeight.h"
#include "WorkCount.h"
#include "AllocationProbe.h"
#include "FileTestHelpers.h"
#include "PictureLimits.h"
#include "WorkMemory.h"
#include "BuildPaths.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kFiles = std::string(kTestData) + "/files/";

Bytes DocumentBytes(const FZScene& scene)
{
    Bytes b;
    FByteWriter w(b);
    EXPECT_EQ(scene.WriteDocument(w), 0);
    return b;
}

// Everything a load may change, as bytes: the document itself (sheet size, parts, lights and
// every setting), the part ids, the selection and the id counter.
Bytes State(FZScene& scene)
{
    Bytes b;
    if (scene.GetPartList()) b = DocumentBytes(scene);
    FByteWriter w(b);
    w.WriteI32(scene.GetWidth());
    w.WriteI32(scene.GetSelectedIndex());
    w.WriteI32(scene.GetNextPartId());
    for (int i = 0; i < scene.GetPartCount(); ++i) w.WriteI32(scene.GetPart(i)->GetId());
    float rgb[3];
    scene.GetBackdropColor(rgb);
    for (float c : rgb) w.WriteFloat(c);
    w.WriteFloat(scene.GetSheetBaseZ());
    w.WriteFloat(scene.GetPartBaseZ());
    scene.GetGlare()->Write(w);
    scene.GetBackground()->Write(w);
    FZShadowEx shadow;
    scene.GetShadow(shadow);
    shadow.Write(w);
    return b;
}

// A scene with something in every field a document holds.
void MakeScene(FZScene& scene)
{
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    ASSERT_EQ(scene.CreateWithSheet(24, 16, grey), 0);
    const int a = scene.AddEmptyPart(3, 4, 6, 5);
    ASSERT_EQ(a, 1);
    FZPart* p = scene.GetPart(a);
    p->GetRateRows()[2][3] = 255;
    p->GetZRows()[2][3] = 7.5f;
    p->GetColorRows()[1][0] = 40;
    p->SetName("\x83\x8d\x83\x53");
    p->attribute.emission = 0.5f;
    ASSERT_EQ(scene.AddEmptyPart(-2, 10, 3, 3), 2);
    scene.GetPart(2)->FillRateFull();
    scene.GetPart(2)->SetVisible(0);
    FZLight* light = new FZLight;
    float dir[3] = {0.0f, 1.0f, -1.0f};
    const float warm[3] = {1.0f, 0.9f, 0.8f};
    light->SetParallel(0.7f, dir, warm);
    ASSERT_EQ(scene.GetLightList()->Add(light), 0);
    FZShadowEx shadow;
    shadow.SetType(1);
    shadow.SetSoftness(0.35f);
    const float blue[3] = {0.0f, 0.0f, 0.4f};
    shadow.SetColor(blue);
    scene.SetShadow(shadow);
    FDib picture;
    ASSERT_EQ(picture.Create(3, 2, 3, 0), 0);
    picture.GetData()[4] = 99;
    ASSERT_EQ(scene.GetBackground()->SetImage(picture), 0);
    scene.GetBackground()->SetType(FZBackgroundEx::kTypeImage);
    scene.GetBackground()->SetImageParams(0.5f, 4);
    const float backdrop[3] = {0.1f, 0.2f, 0.3f};
    scene.SetBackdropColor(backdrop);
    scene.SetSheetBaseZ(-1.0f);
    scene.SetPartBaseZ(20.0f);
    scene.GetGlare()->SetShape(FZGlare::kTypeStar, 40, 0.1f, 5, 0.3f);
    scene.GetGlare()->SetInterval(6);
    scene.GetViewpoint()->SetEye(1.0f, 2.0f, 300.0f);
    scene.SetSelectedIndex(1);
}

// A scene to load into, unlike any file here.
void MakeTarget(FZScene& scene)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ASSERT_EQ(scene.CreateWithSheet(5, 7, white), 0);
    ASSERT_EQ(scene.AddEmptyPart(1, 1, 2, 2), 1);
    scene.SetSelectedIndex(1);
    const float backdrop[3] = {0.9f, 0.8f, 0.7f};
    scene.SetBackdropColor(backdrop);
    scene.SetSheetBaseZ(3.0f);
    scene.SetPartBaseZ(33.0f);
    scene.GetGlare()->SetInterval(17);
    scene.GetBackground()->SetType(FZBackgroundEx::kTypeNone);
    FZShadowEx shadow;
    shadow.SetSoftness(0.05f);
    scene.SetShadow(shadow);
}

TEST(FZSceneFileTest, SaveAndLoadReproduceTheDocument)
{
    FZScene scene;
    MakeScene(scene);
    TempDir dir;
    const std::string path = dir.Path("doc.kv");
    ASSERT_EQ(scene.Save(path.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(path), DocumentBytes(scene));

    FZScene back;
    MakeTarget(back);
    ASSERT_EQ(back.Load(path.c_str()), 0);
    EXPECT_EQ(DocumentBytes(back), DocumentBytes(scene));
    EXPECT_EQ(back.GetWidth(), 24);
    EXPECT_EQ(back.GetHeight(), 16);
    ASSERT_EQ(back.GetPartCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back.GetPart(i)->GetId(), i);
    EXPECT_EQ(back.GetNextPartId(), 3);
    EXPECT_EQ(back.GetSelectedIndex(), -1);
    EXPECT_STREQ(back.GetPart(1)->GetName(), "\x83\x8d\x83\x53");
    EXPECT_EQ(back.GetPart(1)->GetZRows()[2][3], 7.5f);
    EXPECT_EQ(back.GetPart(2)->GetVisible(), 0);
    EXPECT_EQ(back.GetLightList()->count, 2);
    EXPECT_EQ(back.GetPartBaseZ(), 20.0f);
    EXPECT_EQ(back.GetSheetBaseZ(), -1.0f);
    ASSERT_NE(back.GetBackground()->GetImage(), nullptr);
    EXPECT_EQ(back.GetBackground()->GetImage()->GetData()[4], 99);
    EXPECT_EQ(back.GetGlare()->GetInterval(), 6);
    EXPECT_EQ(back.GetRenderedImage(), nullptr);
    EXPECT_EQ(dir.Entries(), 1u);
}

// What the user sees must survive a save and a load: the loaded document renders the same bytes.
TEST(FZSceneFileTest, LoadedDocumentRendersTheSameBytes)
{
    FZScene scene;
    MakeScene(scene);
    // Give the parts some relief so that shading, shadows and glare all take part.
    FZPart* p = scene.GetPart(1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            p->GetRateRows()[y][x] = 255;
            p->GetZRows()[y][x] = static_cast<float>((x + 1) * (y + 1));
        }
    ASSERT_EQ(scene.PrepareAllParts(), 0);
    ASSERT_EQ(scene.ShadeAllParts(), 0);
    ASSERT_EQ(scene.Render(), 0);
    ASSERT_NE(scene.GetRenderedImage(), nullptr);
    const FDib before = *scene.GetRenderedImage();

    TempDir dir;
    const std::string path = dir.Path("render.kv");
    ASSERT_EQ(scene.Save(path.c_str()), 0);
    FZScene back;
    MakeTarget(back);
    ASSERT_EQ(back.Load(path.c_str()), 0);
    ASSERT_EQ(back.PrepareAllParts(), 0);
    ASSERT_EQ(back.ShadeAllParts(), 0);
    ASSERT_EQ(back.Render(), 0);
    const FDib* after = back.GetRenderedImage();
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->GetWidth(), before.GetWidth());
    ASSERT_EQ(after->GetHeight(), before.GetHeight());
    ASSERT_EQ(after->GetDataSize(), before.GetDataSize());
    EXPECT_EQ(std::memcmp(after->GetData(), before.GetData(), static_cast<size_t>(before.GetDataSize())), 0);
}

TEST(FZSceneFileTest, EveryTruncationIsAShortReadAndChangesNothing)
{
    FZScene scene;
    MakeScene(scene);
    const Bytes full = DocumentBytes(scene);
    FZScene target;
    MakeTarget(target);
    const Bytes before = State(target);
    for (size_t n = 0; n < full.size(); ++n) {
        FByteReader in(full.data(), n);
        // Cut before its magic and version are whole, it is no document.
        ASSERT_EQ(target.ReadDocument(in), n < 12 + 4 ? -8 : -6) << "length " << n;
    }
    EXPECT_EQ(State(target), before);
    FByteReader in(full);
    EXPECT_EQ(target.ReadDocument(in), 0);
}

TEST(FZSceneFileTest, FailedSaveLeavesTheOldFile)
{
    FZScene scene;
    MakeScene(scene);
    TempDir dir;
    const std::string path = dir.Path("doc.kv");
    ASSERT_EQ(scene.Save(path.c_str()), 0);
    const Bytes old = ReadFileBytes(path);
    scene.GetPart(1)->SetName("changed");
    {
        FileSizeLimit limit(old.size() / 2);
        EXPECT_EQ(scene.Save(path.c_str()), -7);
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(dir.Entries(), 1u);
    EXPECT_EQ(scene.Save(dir.Path("missing/doc.kv").c_str()), -5);
    FZScene empty;
    EXPECT_EQ(empty.Save(path.c_str()), -11);
    EXPECT_EQ(ReadFileBytes(path), old);
}

// A save writes only what a load takes back: a part placed beyond what a part record holds is
// refused with -10 before anything is written, and the old document and part file stay.
TEST(FZSceneFileTest, SavesRefuseWhatLoadsWouldRefuseAndKeepTheOldFiles)
{
    TempDir dir;
    const std::string path = dir.Path("doc.kv"), partPath = dir.Path("part.kvp");
    const int far = FZPart::kMaxRecordPosition;
    const struct {
        const char* name;
        int left, top;
        int rc;
    } cases[] = {
        {"at the far corners", far, -far, 0},
        {"one beyond on the right", far + 1, 0, -10},
        {"one beyond below", 0, -far - 1, -10},
        {"at the end of the int range", 2147483647, -2147483647 - 1, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FZScene scene;
        MakeScene(scene);
        ASSERT_EQ(scene.Save(path.c_str()), 0);
        ASSERT_EQ(scene.ExportPart(1, partPath.c_str()), 0);
        const Bytes oldDocument = ReadFileBytes(path), oldPart = ReadFileBytes(partPath);
        scene.GetPart(1)->SetPos(c.left, c.top);
        EXPECT_EQ(scene.Save(path.c_str()), c.rc);
        EXPECT_EQ(scene.ExportPart(1, partPath.c_str()), c.rc);
        if (c.rc == 0) {
            FZScene loaded;
            MakeTarget(loaded);
            ASSERT_EQ(loaded.Load(path.c_str()), 0);
            int x = 0, y = 0;
            loaded.GetPart(1)->GetPos(x, y);
            EXPECT_EQ(x, c.left);
            EXPECT_EQ(y, c.top);
            FZPart part;
            EXPECT_EQ(LoadPartFile(partPath.c_str(), part), 0);
        } else {
            EXPECT_EQ(ReadFileBytes(path), oldDocument);
            EXPECT_EQ(ReadFileBytes(partPath), oldPart);
        }
        EXPECT_EQ(dir.Entries(), 2u);
    }
}

// Commands place parts through SetStorablePos, which stops at the positions a record holds.
TEST(FZSceneFileTest, StorablePositionsStopAtWhatARecordHolds)
{
    const long long far = FZPart::kMaxRecordPosition;
    const struct {
        long long x, y;
        int left, top;
    } cases[] = {
        {12, -7, 12, -7},
        {far + 1, -far - 1, FZPart::kMaxRecordPosition, -FZPart::kMaxRecordPosition},
        {1LL << 40, -(1LL << 40), FZPart::kMaxRecordPosition, -FZPart::kMaxRecordPosition},
    };
    for (const auto& c : cases) {
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, 2, 2, 0.0f), 0);
        part.SetStorablePos(c.x, c.y);
        int left = 0, top = 0;
        part.GetPos(left, top);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
        EXPECT_TRUE(part.FitsRecord());
    }
}

// Lowers the sheet's limit for the length of a test.
struct LoweredPictureLimits {
    LoweredPictureLimits(int side, int64_t pixels) { SetPictureLimitsForTesting(side, pixels); }
    ~LoweredPictureLimits() { SetPictureLimitsForTesting(0, 0); }
};

// A part grows past the sheet (an effect's canvas, a union of parts): with the sheet's limit
// lowered to 10 x 10, parts of 11 x 4, 4 x 11 and 11 x 11 on a 10 x 10 sheet are written into a
// document and a part file and read back as they were.
TEST(FZSceneFileTest, PartsLargerThanTheSheetsLimitAreSavedAndReadBack)
{
    LoweredPictureLimits lowered(10, 100);
    TempDir dir;
    const std::string path = dir.Path("doc.kv"), partPath = dir.Path("part.kvp");
    const int sizes[][2] = {{11, 4}, {4, 11}, {11, 11}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        FZScene scene;
        const float grey[3] = {0.5f, 0.5f, 0.5f};
        ASSERT_EQ(scene.CreateWithSheet(10, 10, grey), 0);
        ASSERT_EQ(scene.AddEmptyPart(-1, -1, size[0], size[1]), 1);
        FZPart& part = *scene.GetPart(1);
        const uchar rgb[3] = {10, 200, 30};
        for (int y = 0; y < size[1]; ++y)
            for (int x = y % 2; x < size[0]; x += 2) part.SetPixel(x, y, 1.0f + x, 255, rgb);
        ASSERT_EQ(scene.Save(path.c_str()), 0);
        ASSERT_EQ(scene.ExportPart(1, partPath.c_str()), 0);

        FZScene loaded;
        MakeTarget(loaded);
        ASSERT_EQ(loaded.Load(path.c_str()), 0);
        EXPECT_EQ(DocumentBytes(loaded), DocumentBytes(scene));
        FZPart fromFile;
        ASSERT_EQ(LoadPartFile(partPath.c_str(), fromFile), 0);
        Bytes a, b;
        FByteWriter wa(a), wb(b);
        ASSERT_EQ(fromFile.Write(wa, 10), 0);
        ASSERT_EQ(part.Write(wb, 10), 0);
        EXPECT_EQ(a, b);
    }
}

TEST(FZSceneFileTest, LoadOfAMissingFileChangesNothing)
{
    FZScene target;
    MakeTarget(target);
    const Bytes before = State(target);
    TempDir dir;
    EXPECT_EQ(target.Load(dir.Path("none.kv").c_str()), -5);
    EXPECT_EQ(target.Load(nullptr), -5);
    EXPECT_EQ(State(target), before);
}

// A document is read row by row through the work count: stopped at a count its rows pass, the load
// ends with kWorkBoundCode and the scene it was loaded into is as it was. Its writing goes on
// whatever the count answers (the journal writes changes already made): the same stop writes the
// whole file.
TEST(FZSceneFileTest, ALoadStoppedChangesNothingAndASaveIsWrittenWhole)
{
    FZScene scene;
    MakeScene(scene);
    TempDir dir;
    const std::string path = dir.Path("doc.kv");
    SetWorkStopForTests(1);
    {
        FBoundedWork bounded;
        ASSERT_EQ(scene.Save(path.c_str()), 0);
        EXPECT_TRUE(WorkStopped());
    }
    EXPECT_EQ(ReadFileBytes(path), DocumentBytes(scene));

    FZScene target;
    MakeTarget(target);
    const Bytes before = State(target);
    {
        FBoundedWork bounded;
        EXPECT_EQ(target.Load(path.c_str()), kWorkBoundCode);
    }
    SetWorkStopForTests(0);
    EXPECT_EQ(State(target), before);
    // Without a stop it loads.
    ASSERT_EQ(target.Load(path.c_str()), 0);
    EXPECT_EQ(DocumentBytes(target), DocumentBytes(scene));
}

// The hand-made files of data/files load with the status that expected.txt gives them; a file
// that fails leaves the scene, part or texture it was loaded into as it was.
TEST(FZSceneFileTest, CorpusFilesGiveTheirStatus)
{
    std::ifstream list(kFiles + "expected.txt");
    ASSERT_TRUE(list.good());
    std::string line;
    int checked = 0;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        int expected = 1;
        fields >> name >> expected;
        const std::string path = kFiles + name;
        const std::string ext = name.substr(name.rfind('.'));
        if (ext == ".kv") {
            FZScene scene;
            MakeTarget(scene);
            const Bytes before = State(scene);
            EXPECT_EQ(scene.Load(path.c_str()), expected) << name;
            if (expected != 0) {
                EXPECT_EQ(State(scene), before) << name;
            }
        } else if (ext == ".kvp") {
            FZPart part;
            part.SetName("before");
            EXPECT_EQ(LoadPartFile(path.c_str(), part), expected) << name;
            if (expected != 0) {
                EXPECT_STREQ(part.GetName(), "before") << name;
            }
        } else if (ext == ".kva") {
            FZAttributeEx attribute;
            attribute.emission = 0.125f;
            EXPECT_EQ(LoadTextureFile(path.c_str(), attribute), expected) << name;
            if (expected != 0) {
                EXPECT_EQ(attribute.emission, 0.125f) << name;
            }
        } else {
            ADD_FAILURE() << "unknown kind of file " << name;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

struct Loaded {
    FZScene scene;
    int status = 1;
    explicit Loaded(int version)
    {
        MakeTarget(scene);
        status = scene.Load((kFiles + "doc_v" + std::to_string(version) + ".kv").c_str());
    }
    float Softness()
    {
        FZShadowEx s;
        scene.GetShadow(s);
        return s.GetSoftness();
    }
    std::vector<float> Backdrop()
    {
        float rgb[3];
        scene.GetBackdropColor(rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
};

TEST(FZSceneFileTest, OlderVersionsFollowTheirRules)
{
    const std::vector<float> ownBackdrop = {0.9f, 0.8f, 0.7f};
    const std::vector<float> fileBackdrop = {0.25f, 0.5f, 0.75f};
    for (int v : {1, 2, 3, 4, 5, 8, 9, 10}) {
        SCOPED_TRACE(v);
        Loaded l(v);
        ASSERT_EQ(l.status, 0);
        EXPECT_EQ(l.scene.GetWidth(), 8);
        EXPECT_EQ(l.scene.GetHeight(), 6);
        ASSERT_EQ(l.scene.GetPartCount(), 2);
        EXPECT_EQ(l.scene.GetLightList()->count, 1);
        // Shadow: version 1 has none that counts, up to version 4 the softness is halved.
        if (v == 1)
            EXPECT_EQ(l.Softness(), 0.05f);
        else
            EXPECT_EQ(l.Softness(), v <= 4 ? 0.4f : 0.8f);
        // Background: version 1's is discarded and the scene keeps its own.
        EXPECT_EQ(l.scene.GetBackground()->GetType(),
                  v == 1 ? FZBackgroundEx::kTypeNone : FZBackgroundEx::kTypeImage);
        EXPECT_EQ(l.Backdrop(), v <= 2 ? ownBackdrop : fileBackdrop);
        EXPECT_EQ(l.scene.GetPartBaseZ(), v >= 5 ? 12.0f : 33.0f);
        EXPECT_EQ(l.scene.GetSheetBaseZ(), v >= 5 ? 1.5f : 3.0f);
        EXPECT_EQ(l.scene.GetGlare()->GetInterval(), v >= 9 ? 5 : 17);
        float ex, ey, ez;
        l.scene.GetViewpoint()->GetEye(ex, ey, ez);
        EXPECT_EQ(ez, 14.0f);
        // The part reads the same from every layout.
        const FZPart* p = l.scene.GetPart(1);
        EXPECT_EQ(p->GetId(), 1);
        int x, y;
        p->GetPos(x, y);
        EXPECT_EQ(x, 2);
        EXPECT_EQ(y, 1);
        EXPECT_EQ(p->GetRateRows()[0][2], 128);
        EXPECT_EQ(p->GetRateRows()[2][3], 255);
        EXPECT_EQ(p->GetZRows()[1][2], 3.25f);
        EXPECT_EQ(p->GetColorRows()[0][4], 20);
        EXPECT_EQ(p->GetColorRows()[2][0], 255);
        EXPECT_EQ(std::string(p->GetName()), "\xef\xbe\x9b\xef\xbd\xba\xef\xbe\x9e\xff");
        EXPECT_EQ(p->attribute.color[0], 200);
        // Texture fields begin with version 5 (emission) and the part keeps its defaults before.
        EXPECT_EQ(p->attribute.emission, v == 1 || v >= 5 ? 0.25f : 0.0f);
    }
}

TEST(FZSceneFileTest, NewestHandMadeFileIsWhatTheEngineWrites)
{
    Loaded l(10);
    ASSERT_EQ(l.status, 0);
    EXPECT_EQ(DocumentBytes(l.scene), ReadFileBytes(kFiles + "doc_v10.kv"));
}

TEST(FZSceneFileTest, PartsExportAndImport)
{
    FZScene scene;
    MakeScene(scene);
    TempDir dir;
    const std::string path = dir.Path("part.kvp");
    EXPECT_EQ(scene.ExportPart(3, path.c_str()), -11);
    EXPECT_EQ(scene.ExportPart(-1, path.c_str()), -11);
    ASSERT_EQ(scene.ExportPart(1, path.c_str()), 0);
    ASSERT_EQ(scene.ImportPart(path.c_str()), 0);
    ASSERT_EQ(scene.GetPartCount(), 4);
    const FZPart* p = scene.GetPart(3);
    int x, y;
    p->GetPos(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 16 - 5);
    EXPECT_EQ(p->GetId(), 3);
    EXPECT_STREQ(p->GetName(), "\x83\x8d\x83\x53");
    EXPECT_EQ(p->GetZRows()[2][3], 7.5f);

    // A failed import appends nothing.
    const Bytes before = State(scene);
    EXPECT_EQ(scene.ImportPart(dir.Path("none.kvp").c_str()), -5);
    EXPECT_EQ(scene.ImportPart((kFiles + "part_short.kvp").c_str()), -6);
    EXPECT_EQ(scene.ImportPart((kFiles + "doc_v10.kv").c_str()), -8);
    EXPECT_EQ(State(scene), before);
    FZScene empty;
    EXPECT_EQ(empty.ImportPart(path.c_str()), -11);
}

TEST(FZSceneFileTest, SceneRecordsRoundTripAndRefuseDamage)
{
    FZScene scene;
    MakeScene(scene);
    Bytes b;
    FByteWriter w(b);
    ASSERT_EQ(scene.WriteLights(w), 0);
    ASSERT_EQ(scene.WriteShadow(w), 0);
    ASSERT_EQ(scene.WriteBackground(w), 0);
    ASSERT_EQ(scene.WriteGlare(w), 0);

    FZScene target;
    MakeTarget(target);
    FByteReader in(b);
    ASSERT_EQ(target.ReadLights(in), 0);
    ASSERT_EQ(target.ReadShadow(in, 4), 0);
    ASSERT_EQ(target.ReadBackground(in, 10), 0);
    ASSERT_EQ(target.ReadGlare(in, 10), 0);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(target.GetLightList()->count, 2);
    FZShadowEx s;
    target.GetShadow(s);
    EXPECT_EQ(s.GetSoftness(), 0.35f * 0.5f);
    EXPECT_TRUE(target.GetPart(1)->IsShadowMapOutOfDate());
    EXPECT_EQ(target.GetGlare()->GetInterval(), 6);

    // Short or damaged records change nothing.
    const Bytes before = State(target);
    for (size_t n = 0; n < 4u + 2u * FZLight::kRecordSize; ++n) {
        FByteReader a(b.data(), n);
        EXPECT_EQ(target.ReadLights(a), -6) << n;
    }
    Bytes lights = b;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&lights[4 + 4], &nan, 4);  // the first light's intensity
    FByteReader damaged(lights);
    EXPECT_EQ(target.ReadLights(damaged), -8);
    // A point light's position that is no number is refused too.
    Bytes point = b;
    const int32_t pointType = FZLight::kPoint;
    std::memcpy(&point[4], &pointType, 4);
    std::memcpy(&point[4 + 8], &nan, 4);
    FByteReader badPoint(point);
    EXPECT_EQ(target.ReadLights(badPoint), -8);
    Bytes shadow(28, 0);
    const float soft = 5000.0f;
    std::memcpy(&shadow[12], &soft, 4);
    FByteReader tooSoft(shadow);
    EXPECT_EQ(target.ReadShadow(tooSoft, 10), -8);
    EXPECT_EQ(State(target), before);
    // Version 1 skips its 16 bytes.
    FByteReader old(shadow);
    EXPECT_EQ(target.ReadShadow(old, 1), 0);
    EXPECT_EQ(old.Position(), 16u);
    EXPECT_EQ(State(target), before);
}

// A parallel light's position is left to whatever its writer had there: a document whose parallel
// light holds no number there is read, the light whole and its position zero.
TEST(FZSceneFileTest, AParallelLightsUnusedPositionIsReadWhateverItHolds)
{
    FZScene scene;
    MakeScene(scene);
    Bytes doc = DocumentBytes(scene);
    Bytes lightsOnly;
    FByteWriter w(lightsOnly);
    ASSERT_EQ(scene.WriteLights(w), 0);
    const auto at = std::search(doc.begin(), doc.end(), lightsOnly.begin(), lightsOnly.end());
    ASSERT_NE(at, doc.end());
    const size_t first = static_cast<size_t>(at - doc.begin()) + 4;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < scene.GetLightList()->count; ++i) {
        ASSERT_EQ(scene.GetLightList()->items[i]->GetType(), FZLight::kParallel);
        const size_t position = first + static_cast<size_t>(i) * FZLight::kRecordSize + 8;
        std::memcpy(&doc[position], &nan, 4);
        std::memcpy(&doc[position + 4], &inf, 4);
    }
    FZScene target;
    MakeTarget(target);
    FByteReader in(doc);
    ASSERT_EQ(target.ReadDocument(in), 0);
    ASSERT_EQ(target.GetLightList()->count, scene.GetLightList()->count);
    for (int i = 0; i < scene.GetLightList()->count; ++i) {
        const FZLight* read = target.GetLightList()->items[i];
        const FZLight* written = scene.GetLightList()->items[i];
        float p[3], rgb[3], rgbWritten[3];
        read->GetPosition(p);
        EXPECT_EQ(p[0], 0.0f);
        EXPECT_EQ(p[1], 0.0f);
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_EQ(read->GetIntensity(), written->GetIntensity());
        EXPECT_EQ(read->GetPackedDirection().z, written->GetPackedDirection().z);
        read->GetColor(rgb);
        written->GetColor(rgbWritten);
        EXPECT_EQ(rgb[0], rgbWritten[0]);
    }
}

TEST(FZSceneFileTest, ReadGlareKeepsCornersInRange)
{
    Bytes b;
    FByteWriter w(b);
    FZGlare g;
    g.Write(w);
    const int32_t corners = -3;
    std::memcpy(&b[40], &corners, 4);
    FZScene scene;
    FByteReader in(b);
    ASSERT_EQ(scene.ReadGlare(in, 10), 0);
    int type, size, c;
    float rotation, width;
    scene.GetGlare()->GetShape(type, size, rotation, c, width);
    EXPECT_EQ(c, 2);
}

}  // namespace

namespace {

// Documents whose settings once made a small sheet render for minutes or convert out of the int
// range: they load held to what a user can set, and render.
TEST(FZSceneFileTest, DocumentsWithExtremeRenderSettingsLoadHeldToTheOfferedRanges)
{
    struct Case {
        const char* file;
        int glareSize, glareCorners, blur;
        float cornerWidth;
    } cases[] = {
        {"glare_huge.kv", FZGlare::kMaxSize, FZGlare::kMaxCorners, 3, 1.0f},
        {"blur_huge.kv", 30, 6, FZBackgroundEx::kMaxImageBlur, 0.2f},
        {"glow_huge.kv", 30, 6, 3, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FZScene scene;
        MakeTarget(scene);
        ASSERT_EQ(scene.Load((kFiles + c.file).c_str()), 0);
        int type, size, corners, blur;
        float rotation, width, scale;
        scene.GetGlare()->GetShape(type, size, rotation, corners, width);
        EXPECT_EQ(size, c.glareSize);
        EXPECT_EQ(corners, c.glareCorners);
        EXPECT_EQ(width, c.cornerWidth);
        scene.GetBackground()->GetImageParams(scale, blur);
        EXPECT_EQ(blur, c.blur);
        ASSERT_EQ(scene.PrepareAllParts(), 0);
        ASSERT_EQ(scene.ShadeAllParts(), 0);
        EXPECT_EQ(scene.Render(), 0);
        EXPECT_NE(scene.GetRenderedImage(), nullptr);
    }
}

TEST(FZSceneFileTest, LightCountIsBoundedToWhatUsersMake)
{
    for (int count : {FZScene::kMaxLightCount, FZScene::kMaxLightCount + 1, 65536}) {
        SCOPED_TRACE(count);
        FZScene scene;
        MakeScene(scene);
        FZLightList* lights = scene.GetLightList();
        Bytes doc;
        {
            // The document with count lights: the scene's own light list written count times over.
            while (lights->count < std::min(count, FZScene::kMaxLightCount)) {
                FZLight* light = new FZLight;
                ASSERT_EQ(lights->Add(light), 0);
            }
            doc = DocumentBytes(scene);
        }
        if (count > FZScene::kMaxLightCount) {
            // Splice in more light records after the stored count.
            Bytes lightsOnly;
            FByteWriter w(lightsOnly);
            ASSERT_EQ(scene.WriteLights(w), 0);
            const auto at = std::search(doc.begin(), doc.end(), lightsOnly.begin(), lightsOnly.end());
            ASSERT_NE(at, doc.end());
            const size_t offset = static_cast<size_t>(at - doc.begin());
            const int32_t stored = count;
            std::memcpy(doc.data() + offset, &stored, 4);
            Bytes more;
            for (int i = FZScene::kMaxLightCount; i < count; ++i)
                more.insert(more.end(), lightsOnly.begin() + 4,
                            lightsOnly.begin() + 4 + FZLight::kRecordSize);
            doc.insert(doc.begin() + static_cast<long>(offset) + 4, more.begin(), more.end());
        }
        FZScene target;
        MakeTarget(target);
        const Bytes before = State(target);
        FByteReader in(doc);
        const int rc = target.ReadDocument(in);
        if (count <= FZScene::kMaxLightCount) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(target.GetLightList()->count, count);
        } else {
            EXPECT_EQ(rc, -10);
            EXPECT_EQ(State(target), before);
        }
    }
}

// A document of a sheet and one part record whose rows are all empty (12 bytes of file each).
Bytes EmptyCanvasDocument(int32_t w, int32_t h)
{
    FZScene scene;
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_EQ(scene.CreateWithSheet(8, 6, grey), 0);
    Bytes doc = DocumentBytes(scene);
    FZPart small;
    EXPECT_EQ(small.Create(0, 0, 1, 1, 0.0f), 0);
    Bytes record;
    FByteWriter w1(record);
    EXPECT_EQ(small.Write(w1, 10), 0);
    // Header, then the width and height words, then three sections of one empty row each.
    Bytes crafted(record.begin(), record.begin() + 12);
    FByteWriter w2(crafted);
    w2.WriteI32(w);
    w2.WriteI32(h);
    for (int64_t i = 0; i < 3 * static_cast<int64_t>(h); ++i) w2.WriteI32(0);
    crafted.insert(crafted.end(), record.begin() + 20 + 12, record.end());
    // The part goes after the sheet's record, and the part count becomes 2.
    Bytes sheetRecord;
    FByteWriter w3(sheetRecord);
    EXPECT_EQ(scene.GetPart(0)->Write(w3, 10), 0);
    const auto at = std::search(doc.begin(), doc.end(), sheetRecord.begin(), sheetRecord.end());
    EXPECT_NE(at, doc.end());
    const size_t insertAt = static_cast<size_t>(at - doc.begin()) + sheetRecord.size();
    const int32_t two = 2;
    std::memcpy(doc.data() + static_cast<size_t>(at - doc.begin()) - 4, &two, 4);
    doc.insert(doc.begin() + static_cast<long>(insertAt), crafted.begin(), crafted.end());
    return doc;
}

TEST(FZSceneFileTest, CraftedCanvasesAreRefusedBeforeAnythingLargeIsAllocated)
{
    struct Case {
        const char* name;
        int32_t w, h;
        int rc;
    } cases[] = {
        // 2^26 pixels (about 0.9 GB of rows) declared in 24 KB.
        {"32768 x 2048 empty", 32768, 2048, -10},
        {"16384 x 4096 empty", 16384, 4096, -10},
        // The most pixels a part may have (2^28, 3.75 GB of rows) in 192 KB, the widest part and
        // one column more.
        {"16384 x 16384 empty", 16384, 16384, -10},
        {"2^24 x 16 empty", 1 << 24, 16, -10},
        {"2^24 + 1 x 1 empty", (1 << 24) + 1, 1, -10},
        // Small canvases cost little and read.
        {"64 x 48 empty", 64, 48, 0},
        {"3000 x 100 empty", 3000, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes doc = EmptyCanvasDocument(c.w, c.h);
        FZScene target;
        MakeTarget(target);
        const Bytes before = State(target);
        AllocationProbe probe;
        FByteReader in(doc);
        EXPECT_EQ(target.ReadDocument(in), c.rc);
        if (c.rc != 0) {
            EXPECT_LT(probe.LargestRequest(), 1u << 20);
            EXPECT_EQ(State(target), before);
        } else {
            EXPECT_EQ(target.GetPart(1)->GetWidth(), c.w);
        }
    }
}

TEST(FZSceneFileTest, PartRecordIsRefusedBeyondItsPixelBudgetBeforeAllocating)
{
    FZPart source;
    ASSERT_EQ(source.Create(0, 0, 20, 10, 0.0f), 0);
    source.GetImage().FillRateValue(255);
    Bytes record;
    FByteWriter w(record);
    ASSERT_EQ(source.Write(w, 10), 0);
    for (int64_t budget : {int64_t(199), int64_t(0), int64_t(-5)}) {
        SCOPED_TRACE(budget);
        FZPart part;
        part.SetName("kept");
        AllocationProbe probe;
        FByteReader in(record);
        EXPECT_EQ(part.Read(in, 10, budget), -10);
        EXPECT_EQ(probe.Requests(), 0);
        EXPECT_STREQ(part.GetName(), "kept");
    }
    FZPart part;
    FByteReader in(record);
    EXPECT_EQ(part.Read(in, 10, 200), 0);
}

// A span-layout record of an empty w x h canvas at (0, 0), 12 bytes of file a row, whose name is
// nameBytes bytes long: a name is the plainest way for a record to bring the bytes its pixels ask.
Bytes EmptyRecord(int32_t w, int32_t h, size_t nameBytes)
{
    Bytes b;
    FByteWriter out(b);
    out.WriteFloat(0.0f);
    out.WriteI32(0);
    out.WriteI32(0);
    out.WriteI32(w);
    out.WriteI32(h);
    for (int64_t i = 0; i < 3 * static_cast<int64_t>(h); ++i) out.WriteI32(0);
    FZAttributeEx().Write(out, 10);
    for (int i = 0; i < 5; ++i) out.WriteI16(1);
    out.WriteFloat(50.0f);
    out.WriteI32(static_cast<int32_t>(nameBytes));
    b.resize(b.size() + nameBytes, 'n');
    return b;
}

// A full-row record (the first version's) of a canvas without columns, 0 x h: nothing at all for
// its rows.
Bytes BareFullRowRecord(int32_t h)
{
    Bytes b;
    FByteWriter out(b);
    out.WriteFloat(0.0f);
    out.WriteI32(1);
    out.WriteI32(1);
    out.WriteI32(0);
    out.WriteI32(h);
    FZAttributeEx().WriteImage(out);
    for (int i = 0; i < 5; ++i) out.WriteI16(1);
    out.WriteFloat(50.0f);
    out.WriteI32(0);
    return b;
}

// doc with records inserted after its parts (before its light list) and its part count raised
// to match.
Bytes WithRecords(Bytes doc, const FZScene& scene, size_t countAt, const std::vector<Bytes>& records)
{
    Bytes lights;
    FByteWriter w(lights);
    EXPECT_EQ(scene.WriteLights(w), 0);
    const auto at = std::search(doc.begin(), doc.end(), lights.begin(), lights.end());
    EXPECT_NE(at, doc.end());
    const size_t insertAt = static_cast<size_t>(at - doc.begin());
    int32_t count;
    std::memcpy(&count, doc.data() + countAt, 4);
    count += static_cast<int32_t>(records.size());
    std::memcpy(doc.data() + countAt, &count, 4);
    Bytes joined;
    for (const Bytes& r : records) joined.insert(joined.end(), r.begin(), r.end());
    doc.insert(doc.begin() + static_cast<long>(insertAt), joined.begin(), joined.end());
    return doc;
}

// The 8 x 6 sheet alone, as the engine writes it, with records added after the sheet's part.
Bytes SheetDocumentWith(const std::vector<Bytes>& records)
{
    FZScene scene;
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_EQ(scene.CreateWithSheet(8, 6, grey), 0);
    // The header block, the sheet's width and height, then the part count.
    return WithRecords(DocumentBytes(scene), scene, 64 + 8, records);
}

// The hand-made document of the first version with records added after its two parts.
Bytes FirstVersionDocumentWith(const std::vector<Bytes>& records)
{
    FZScene scene;
    MakeTarget(scene);
    EXPECT_EQ(scene.Load((kFiles + "doc_v1.kv").c_str()), 0);
    // The first versions' header block is 512 bytes long.
    return WithRecords(ReadFileBytes(kFiles + "doc_v1.kv"), scene, 512 + 8, records);
}

// A part without a column or a row cannot be shaded, so a document that holds one could never be
// shown: its record is refused as a record cut short is (-6, the message of a document that
// cannot be read), at once, while the parts are looked over and before the first is built,
// whatever the rows it declares and in both layouts, leaving the open document as it was. Full-row
// records without columns store nothing for their rows (once 40 of 2^24 rows took gigabytes).
TEST(FZSceneFileTest, PartsWithoutAColumnOrARowAreRefusedAsACutDocumentIs)
{
    const Bytes cutRows = [] {
        // The empty rows of a 0 x 2^24 canvas stop after a thousand: the rest is its texture record
        // and tail.
        Bytes few = EmptyRecord(0, 1000, 0);
        const int32_t most = 1 << 24;
        std::memcpy(few.data() + 16, &most, 4);
        return few;
    }();
    const struct {
        const char* what;
        Bytes doc;
    } cases[] = {
        {"40 full-row parts of 2^24 rows",
         FirstVersionDocumentWith(std::vector<Bytes>(40, BareFullRowRecord(1 << 24)))},
        {"one full-row part of 2^24 rows", FirstVersionDocumentWith({BareFullRowRecord(1 << 24)})},
        {"40 full-row parts of 4 rows",
         FirstVersionDocumentWith(std::vector<Bytes>(40, BareFullRowRecord(4)))},
        {"0 x 0", SheetDocumentWith({EmptyRecord(0, 0, 0)})},
        {"0 x 3 after a part of 4 x 3",
         SheetDocumentWith({EmptyRecord(4, 3, 0), EmptyRecord(0, 3, 0)})},
        {"16777216 x 0", SheetDocumentWith({EmptyRecord(1 << 24, 0, 0)})},
        {"0 x 16777216", SheetDocumentWith({cutRows})},
        {"0 x 5000 behind 0 x 0",
         SheetDocumentWith({EmptyRecord(0, 5000, 0), EmptyRecord(0, 0, 0)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FZScene target;
        MakeTarget(target);
        const Bytes before = State(target);
        AllocationProbe probe;
        FByteReader in(c.doc);
        EXPECT_EQ(target.ReadDocument(in), -6);
        EXPECT_LT(probe.LargestRequest(), 1u << 16);
        EXPECT_LT(probe.TotalBytes(), 1u << 20);
        EXPECT_EQ(State(target), before);
    }
    // The same documents with parts of a column and a row read.
    FZScene target;
    MakeTarget(target);
    const Bytes good = SheetDocumentWith({EmptyRecord(4, 3, 0), EmptyRecord(1, 1, 0)});
    FByteReader in(good);
    ASSERT_EQ(target.ReadDocument(in), 0);
    EXPECT_EQ(target.GetPartCount(), 3);
}

// Two parts of 8192 x 2100 whose bytes justify one of them (a name of 10000 bytes in the first):
// each asks a byte for 512 pixels, 33600, and the document brings some 61000. The parts are
// weighed together before the first is built, not after it took a quarter of a gigabyte.
TEST(FZSceneFileTest, ThePartsBytesAreWeighedTogetherBeforeTheFirstIsBuilt)
{
    const Bytes doc = SheetDocumentWith({EmptyRecord(8192, 2100, 10000), EmptyRecord(8192, 2100, 0)});
    FZScene target;
    MakeTarget(target);
    const Bytes before = State(target);
    AllocationProbe probe;
    FByteReader in(doc);
    EXPECT_EQ(target.ReadDocument(in), -10);
    EXPECT_LT(probe.LargestRequest(), 1u << 20);
    EXPECT_EQ(State(target), before);
    // Each with bytes of its own, they read.
    const Bytes backed = SheetDocumentWith({EmptyRecord(8192, 200, 4000), EmptyRecord(8192, 200, 4000)});
    FByteReader again(backed);
    ASSERT_EQ(target.ReadDocument(again), 0);
    EXPECT_EQ(target.GetPartCount(), 3);
}

// What a document's parts will take in memory is weighed, all of them together, against the work
// memory's budget before the first is built: two parts of 16384 x 2048, each backed by its bytes
// (a name of 45000 bytes) and some 470 MB in memory, are refused at once with -2 under a budget
// of 700 MB that either of them alone would fit, leaving the open document as it was.
TEST(FZSceneFileTest, WhatThePartsWillTakeIsWeighedTogetherAgainstTheMemoryBudget)
{
    const Bytes doc =
        SheetDocumentWith({EmptyRecord(16384, 2048, 45000), EmptyRecord(16384, 2048, 45000)});
    FZScene target;
    MakeTarget(target);
    const Bytes before = State(target);
    const uint64_t budget = SetWorkMemoryBudget(uint64_t(700) << 20);
    int rc;
    size_t largest;
    {
        AllocationProbe probe;
        FByteReader in(doc);
        rc = target.ReadDocument(in);
        largest = probe.LargestRequest();
    }
    SetWorkMemoryBudget(budget);
    EXPECT_EQ(rc, -2);
    EXPECT_LT(largest, 1u << 20);
    EXPECT_EQ(State(target), before);
}

// Reading a document asks the allocator for no more than a few times the file's size beside
// what its parts hold (their coverage, heights, normals and colours, under 16 bytes a pixel):
// parts of one column and empty canvases as large as the bytes let them be cost their rows'
// tables and no more.
TEST(FZSceneFileTest, ReadingTakesAFewTimesTheFileBesideWhatThePartsHold)
{
    FZScene sample;
    MakeScene(sample);
    const struct {
        const char* what;
        Bytes doc;
        uint64_t pixels;
    } cases[] = {
        {"a document of every field", DocumentBytes(sample), 24 * 16 + 6 * 5 + 3 * 3},
        {"a part of one column and 5000 rows", SheetDocumentWith({EmptyRecord(1, 5000, 0)}),
         8 * 6 + 5000},
        {"an empty canvas of 3000 x 1000", SheetDocumentWith({EmptyRecord(3000, 1000, 0)}),
         8 * 6 + 3000 * 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FZScene target;
        MakeTarget(target);
        AllocationProbe probe;
        FByteReader in(c.doc);
        ASSERT_EQ(target.ReadDocument(in), 0);
        EXPECT_LE(probe.TotalBytes(), 4 * c.doc.size() + 16 * c.pixels + (64u << 10));
    }
}

// A part file holds a part for the document, and ﾊﾟｰﾂ > 開く refuses a part whose record would not
// be kept (it does not carry its pixels): the file is looked over first, so that such a part is
// refused at once, before it is built, whatever the bytes that made the reader take it
// (trailing ones, spans of zeros), and so is a part beyond the work memory's budget (-2). From
// memory and from a file alike.
TEST(FZSceneFileTest, APartFileIsLookedOverBeforeItsPartIsBuilt)
{
    FZPart small;
    ASSERT_EQ(small.Create(0, 0, 1, 1, 0.0f), 0);
    Bytes header;
    {
        Bytes file, record;
        FByteWriter w(file), r(record);
        ASSERT_EQ(WritePartFile(w, small), 0);
        ASSERT_EQ(small.Write(r, 10), 0);
        header.assign(file.begin(), file.end() - static_cast<long>(record.size()));
    }
    auto partFile = [&](const Bytes& record, size_t trailing) {
        Bytes b = header;
        b.insert(b.end(), record.begin(), record.end());
        b.resize(b.size() + trailing, 0x5a);
        return b;
    };
    // 8192 x 64 asks 1024 bytes; its empty rows bring 768 and the rest of the record 54.
    Bytes zeroSpans = EmptyRecord(8192, 64, 0);
    {
        // Every coverage span of 16 zeros at column 0: 24 more bytes a row in the file.
        Bytes spans;
        FByteWriter w(spans);
        for (int y = 0; y < 64; ++y) {
            w.WriteI32(16);
            w.WriteI32(0);
            for (int i = 0; i < 16; ++i) w.WriteU8(0);
        }
        zeroSpans.erase(zeroSpans.begin() + 20, zeroSpans.begin() + 20 + 64 * 4);
        zeroSpans.insert(zeroSpans.begin() + 20, spans.begin(), spans.end());
    }
    const struct {
        const char* what;
        Bytes file;
        uint64_t budget;
        int rc;
    } cases[] = {
        {"empty rows", partFile(EmptyRecord(8192, 64, 0), 0), 0, -10},
        {"empty rows and trailing bytes", partFile(EmptyRecord(8192, 64, 0), 4000), 0, -10},
        {"coverage spans of zeros", partFile(zeroSpans, 0), 0, -10},
        {"a name that carries it", partFile(EmptyRecord(8192, 64, 300), 0), 0, 0},
        {"1000 x 1000 beyond a budget of 1 MiB", partFile(EmptyRecord(1000, 1000, 0), 0), 1 << 20, -2},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path("part.kvp");
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
        }
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(fromFile ? "from a file" : "from memory");
            FZPart part;
            part.SetName("kept");
            const uint64_t budget = c.budget ? SetWorkMemoryBudget(c.budget) : 0;
            int rc;
            size_t largest;
            {
                AllocationProbe probe;
                if (fromFile) {
                    rc = LoadPartFile(path.c_str(), part);
                } else {
                    FByteReader in(c.file);
                    rc = ReadPartFile(in, part);
                }
                largest = probe.LargestRequest();
            }
            if (c.budget) SetWorkMemoryBudget(budget);
            EXPECT_EQ(rc, c.rc);
            if (rc != 0) {
                EXPECT_LT(largest, 1u << 16);
                EXPECT_STREQ(part.GetName(), "kept");
            } else {
                EXPECT_EQ(part.GetWidth(), 8192);
                EXPECT_EQ(RecordRefusal(part), 0);
            }
        }
    }
}

// A part file cut short cannot be read (-6), whatever part it declares: what the file holds is
// stepped over before the part is weighed against the largest part and against the bytes left, so
// that only a whole file is too large (-10). Every cut after the header of a small part file that
// the program wrote; and cuts of crafted files of an empty 16384 x 16384 part (the most pixels a
// part has, in 192 KB), of one more pixels than the largest part has and of one wider than the
// widest: right after the position and size, every 4 KB through the rows, and at every byte of the
// texture record and the tail. From memory, and the large ones' cuts from a file too; no cut asks
// the allocator for more than a few kilobytes, and the part stays as it was.
TEST(FZSceneFileTest, APartFileCutShortCannotBeReadWhateverItDeclares)
{
    // The header block and the int32 that follows it.
    constexpr size_t kHeaderBytes = 64 + 4;
    auto read = [](const Bytes& file, size_t length, size_t* largest = nullptr) {
        FZPart part;
        part.SetName("kept");
        AllocationProbe probe;
        FByteReader in(file.data(), length);
        const int rc = ReadPartFile(in, part);
        if (largest) *largest = probe.LargestRequest();
        if (rc != 0) EXPECT_STREQ(part.GetName(), "kept");
        return rc;
    };

    FZPart small;
    ASSERT_EQ(small.Create(3, 4, 6, 4, 0.0f), 0);
    small.GetRateRows()[1][2] = 200;
    small.GetZRows()[2][3] = 7.5f;
    small.SetName("small");
    Bytes smallFile;
    {
        FByteWriter w(smallFile);
        ASSERT_EQ(WritePartFile(w, small), 0);
    }
    ASSERT_EQ(read(smallFile, smallFile.size()), 0);
    for (size_t n = kHeaderBytes - 4; n < smallFile.size(); ++n)
        EXPECT_EQ(read(smallFile, n), -6) << n;

    const Bytes header(smallFile.begin(), smallFile.begin() + kHeaderBytes);
    const struct {
        const char* what;
        int32_t width, height;
    } large[] = {
        {"16384 x 16384", 16384, 16384},
        {"16385 x 16384, past the largest part", 16385, 16384},
        {"2^24 + 1 x 2, past the widest part", (1 << 24) + 1, 2},
    };
    TempDir dir;
    const std::string path = dir.Path("cut.kvp");
    for (const auto& c : large) {
        SCOPED_TRACE(c.what);
        Bytes file = header;
        const Bytes record = EmptyRecord(c.width, c.height, 0);
        file.insert(file.end(), record.begin(), record.end());
        EXPECT_EQ(read(file, file.size()), -10);
        const size_t rowsAt = kHeaderBytes + 20;
        const size_t rowsEnd = rowsAt + 12 * static_cast<size_t>(c.height);
        std::vector<size_t> cuts;
        for (size_t n = rowsAt; n < rowsEnd; n += 4096) cuts.push_back(n);
        for (size_t n = rowsEnd; n < file.size(); ++n) cuts.push_back(n);
        for (size_t n : cuts) {
            size_t largest = 0;
            EXPECT_EQ(read(file, n, &largest), -6) << n;
            EXPECT_LT(largest, size_t(1) << 16) << n;
        }
        for (size_t n : {rowsAt, rowsEnd / 2, file.size() - 1}) {
            {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(file.data()),
                          static_cast<std::streamsize>(n));
            }
            FZPart part;
            EXPECT_EQ(LoadPartFile(path.c_str(), part), -6) << n;
        }
    }
}

// Input that cannot tell its size (a pipe) gets the same checks as a file, because it is read
// into memory first, no further than its bytes go.
TEST(FZSceneFileTest, DocumentFromAPipeIsCheckedLikeAFile)
{
    TempDir dir;
    const std::string fifo = dir.Path("pipe.kv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Bytes whole = EmptyCanvasDocument(4, 3);
    struct Case {
        const char* name;
        Bytes bytes;
        int rc;
    } cases[] = {
        {"huge empty canvas", EmptyCanvasDocument(32768, 2048), -10},
        {"a whole document", whole, 0},
        {"cut short", Bytes(whole.begin(), whole.begin() + 100), -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::thread writer([&] {
            FILE* out = std::fopen(fifo.c_str(), "wb");
            if (!out) return;
            std::fwrite(c.bytes.data(), 1, c.bytes.size(), out);
            std::fclose(out);
        });
        FZScene target;
        MakeTarget(target);
        AllocationProbe probe;
        EXPECT_EQ(target.Load(fifo.c_str()), c.rc);
        writer.join();
        EXPECT_LT(probe.LargestRequest(), 1u << 20);
    }
}

}  // namespace
