// Facet normals per sample point, for each groove type, on a level and a tilted surface: the cost
// the anisotropic highlight adds to shading every pixel, light and sub-sample.
#include <benchmark/benchmark.h>

#include "FPackedNormal.h"
#include "FZAnisotropy.h"

namespace {

void BM_FacetNormals(benchmark::State& state)
{
    FZAnisotropy a;
    a.type = static_cast<int32_t>(state.range(0));
    a.grooveDepth = 0.5f;
    const FPackedNormal normal = state.range(1) ? FPackedNormal{18000, 0, 24000}
                                                : FPackedNormal{0, 0, 30000};
    const float centre[2] = {128.0f, 128.0f};
    FPackedNormal out[2];
    float x = 0.0f;
    for (auto _ : state) {
        const float pos[3] = {x, 77.5f, 3.0f};
        a.GetFacetNormals(pos, normal, centre, out);
        benchmark::DoNotOptimize(out);
        x = x < 255.0f ? x + 1.0f : 0.0f;
    }
}
BENCHMARK(BM_FacetNormals)->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}});

}  // namespace
