// Feeds arbitrary bytes to the mesh file reader. What reads must save and read back to the same
// bytes; what fails must leave mesh and part as they were.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "FByteWriter.h"
#include "FZPart.h"
#include "FZPolygonMesh.h"
#include "FuzzSetUp.h"

namespace {

std::vector<uint8_t> PartBytes(const FZPart& part)
{
    std::vector<uint8_t> b;
    FByteWriter out(b);
    if (part.Write(out, 10) != 0) std::abort();
    return b;
}

std::vector<uint8_t> MeshBytes(FZPolygonMesh& mesh, FZPart& part)
{
    // Built once per process, with the process id in the name so that fuzzers running side by side
    // in one folder do not overwrite each other's file.
    static const std::string path =
        FuzzScratchFolder() + "/fuzz-mesh-" + std::to_string(getpid()) + ".mesh";
    if (mesh.Save(part, path.c_str()) != 0) std::abort();
    std::vector<uint8_t> b;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) b.insert(b.end(), buffer, buffer + n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    return b;
}

bool Allowed(int rc) { return rc == 0 || rc == -2 || rc == -6 || rc == -8 || rc == -9 || rc == -10; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FZPart part;
    if (part.Create(1, 2, 6, 5, 0.0f) != 0) std::abort();
    part.FillRateFull();
    FZPolygonMesh mesh;
    // Gives the mesh some content, so that a failed load which dropped or changed it would show in
    // the comparison.
    if (mesh.AddTriangle(part, 0, 0, 5, 0, 0, 4) != 0) std::abort();
    // Both snapshots have to come before LoadFromBytes, since the failure branch compares against
    // them.
    const std::vector<uint8_t> partBefore = PartBytes(part);
    const std::vector<uint8_t> meshBefore = MeshBytes(mesh, part);

    const int rc = mesh.LoadFromBytes(part, data, size);
    if (!Allowed(rc)) std::abort();
    if (rc == 0) {
        const std::vector<uint8_t> written = MeshBytes(mesh, part);
        FZPolygonMesh again;
        // Left without Create, unlike the first part, so what the second save needs from it has to
        // come from the loaded bytes.
        FZPart againPart;
        if (again.LoadFromBytes(againPart, written.data(), written.size()) != 0) std::abort();
        // Compared with the first save and not with the input, because the reader may accept bytes
        // that Save would write differently.
        if (MeshBytes(again, againPart) != written) std::abort();
        // A loaded mesh is safe to use.
        again.MarkDrawable(againPart);
        again.Relax(againPart, 1);
    } else {
        if (PartBytes(part) != partBefore) std::abort();
        if (MeshBytes(mesh, part) != meshBefore) std::abort();
    }
    return 0;
}
