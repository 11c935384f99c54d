// Loads arbitrary bytes as a document and renders what loads, on a small sheet: a document that
// reads must also prepare, shade and render without a fault, a conversion out of range or a
// render that runs away (libFuzzer's -timeout catches those). Documents whose parts are larger
// than a small sheet's worth of pixels are read but not rendered, to keep every run short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FByteReader.h"
#include "FZScene.h"
#include "FuzzSetUp.h"

namespace {

constexpr int kSheetWidth = 32;
constexpr int kSheetHeight = 24;
constexpr int64_t kMaxRenderedPixels = 64 * 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FZScene scene;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (scene.CreateWithSheet(4, 3, white) != 0) std::abort();
    FByteReader in(data, size);
    const int rc = scene.ReadDocument(in);
    if (rc != 0 && rc != -2 && rc != -6 && rc != -8 && rc != -9 && rc != -10) std::abort();
    if (rc != 0) return 0;

    if (ScenePartPixels(scene) > kMaxRenderedPixels) return 0;

    scene.SetSize(kSheetWidth, kSheetHeight);
    // Errors are allowed (a part may have nothing to shade); faults and hangs are not.
    scene.PrepareAllParts();
    scene.ShadeAllParts();
    scene.Render();
    return 0;
}
