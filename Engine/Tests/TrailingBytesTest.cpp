// The engine's file readers read what a file declares and no more: a file the engine wrote, made
// 3 GB longer by bytes that take no room on the disk, loads as the file itself, and the load costs
// what the file declares, not what it is long.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "FByteWriter.h"
#include "FZAttributeEx.h"
#include "FZFileHeader.h"
#include "FZPart.h"
#include "FZPolygonMesh.h"
#include "FZScene.h"
#include "FileTestHelpers.h"
#include "ReaderCost.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 24 x 20 part covered by a disc, with heights and colours that vary across it.
void MakeDiscPart(FZPart& part)
{
    ASSERT_EQ(part.Create(5, 6, 24, 20, 2.0f), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
            const int dx = 2 * x - 23, dy = 2 * y - 19;
            const bool in = dx * dx + dy * dy <= 18 * 18;
            part.GetRateRows()[y][x] = in ? 255 : 0;
            part.GetZRows()[y][x] = in ? 4.0f + 0.25f * x : 0.0f;
            part.GetColorRows()[y][3 * x] = static_cast<uchar>(10 * x);
            part.GetColorRows()[y][3 * x + 1] = static_cast<uchar>(10 * y);
        }
    part.SetName("disc");
}

Bytes PartBytes(const FZPart& part)
{
    Bytes b;
    FByteWriter w(b);
    EXPECT_EQ(part.Write(w, FZFileHeader::kCurrentVersion), 0);
    return b;
}

// One kind of file: how to write the sample, how to load a file into a new record, and the
// record's bytes (the loaded record must give the written one's).
struct Kind {
    const char* what;
    std::function<int(const std::string& path)> save;
    std::function<int(const std::string& path, Bytes& loaded)> load;
    Bytes expected;
};

TEST(TrailingBytesTest, EveryReaderStopsWhereItsFileSaysItEnds)
{
    using namespace reader_cost;
    FZPart part;
    MakeDiscPart(part);
    if (HasFatalFailure()) return;

    FZAttributeEx attribute;
    attribute.diffuse = 0.2f;
    attribute.emission = 0.5f;
    attribute.rainbowInterval = 30.0f;
    Bytes attributeBytes;
    {
        FByteWriter w(attributeBytes);
        ASSERT_EQ(attribute.Write(w, FZFileHeader::kCurrentVersion), 0);
    }

    FZScene scene;
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    ASSERT_EQ(scene.CreateWithSheet(40, 30, grey), 0);
    ASSERT_GE(scene.AppendPart(part), 0);
    Bytes documentBytes;
    {
        FByteWriter w(documentBytes);
        ASSERT_EQ(scene.WriteDocument(w), 0);
    }

    FZPolygonMesh mesh;
    ASSERT_EQ(mesh.Build(part, 6, 1), 0);
    ASSERT_GT(mesh.GetTriangleCount(), 0);
    TempDir dir;
    const std::string meshPath = dir.Path("sample.mesh");
    ASSERT_EQ(mesh.Save(part, meshPath.c_str()), 0);
    const Bytes meshFile = ReadFileBytes(meshPath);

    const Kind kinds[] = {
        {"part file", [&](const std::string& p) { return SavePartFile(p.c_str(), part); },
         [](const std::string& p, Bytes& loaded) {
             FZPart back;
             const int rc = LoadPartFile(p.c_str(), back);
             loaded = PartBytes(back);
             return rc;
         },
         PartBytes(part)},
        {"texture file",
         [&](const std::string& p) { return SaveTextureFile(p.c_str(), attribute); },
         [](const std::string& p, Bytes& loaded) {
             FZAttributeEx back;
             const int rc = LoadTextureFile(p.c_str(), back);
             FByteWriter w(loaded);
             back.Write(w, FZFileHeader::kCurrentVersion);
             return rc;
         },
         attributeBytes},
        {"document", [&](const std::string& p) { return scene.Save(p.c_str()); },
         [](const std::string& p, Bytes& loaded) {
             FZScene back;
             const int rc = back.Load(p.c_str());
             if (rc == 0) {
                 FByteWriter w(loaded);
                 back.WriteDocument(w);
             }
             return rc;
         },
         documentBytes},
        {"mesh file",
         [&](const std::string& p) {
             WriteFileBytes(p, meshFile);
             return 0;
         },
         [&dir](const std::string& p, Bytes& loaded) {
             FZPolygonMesh back;
             FZPart backPart;
             const int rc = back.Load(backPart, p.c_str());
             // Written again, the loaded mesh and part give the file that was loaded.
             const std::string again = dir.Path("again.mesh");
             if (rc == 0 && back.Save(backPart, again.c_str()) == 0) loaded = ReadFileBytes(again);
             return rc;
         },
         meshFile},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const std::string path = dir.Path("tail.file");
        ASSERT_EQ(kind.save(path), 0);
        ASSERT_TRUE(AppendSparseTail(path, 3 * kGiB));
        Bytes loaded;
        int rc = 1;
        const CallCost cost = MeasureCall([&] { rc = kind.load(path, loaded); });
        unlink(path.c_str());
        ASSERT_TRUE(cost.measured) << "the resident peak cannot be read here";
        EXPECT_LT(cost.peakRise, 256 * kMiB);
        EXPECT_LT(cost.seconds, 10.0);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(loaded, kind.expected);
    }
}

}  // namespace
