// Feeds arbitrary bytes to the document reader. A document that reads must write again and read
// back to the same bytes (when its parts hold up to kFuzzCheckedPixels pixels, FuzzSetUp.h); a
// document that fails must leave the scene it was read into untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZScene.h"
#include "FuzzSetUp.h"

namespace {

std::vector<uint8_t> Bytes(const FZScene& scene)
{
    std::vector<uint8_t> b;
    FByteWriter out(b);
    if (scene.WriteDocument(out) != 0) std::abort();
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FZScene* before = [] {
        auto* s = new FZScene;
        const float white[3] = {1.0f, 1.0f, 1.0f};
        if (s->CreateWithSheet(4, 3, white) != 0) std::abort();
        return s;
    }();
    static const std::vector<uint8_t> beforeBytes = Bytes(*before);

    FZScene scene;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (scene.CreateWithSheet(4, 3, white) != 0) std::abort();
    FByteReader in(data, size);
    const int rc = scene.ReadDocument(in);
    if (rc != 0 && rc != -2 && rc != -6 && rc != -8 && rc != -9 && rc != -10) std::abort();
    if (rc != 0) {
        if (Bytes(scene) != beforeBytes) std::abort();
        return 0;
    }
    if (!FuzzChecksPixels(ScenePartPixels(scene))) return 0;
    const std::vector<uint8_t> written = Bytes(scene);
    FZScene again;
    FByteReader back(written);
    if (again.ReadDocument(back) != 0 || back.Remaining() != 0) std::abort();
    if (Bytes(again) != written) std::abort();
    return 0;
}
