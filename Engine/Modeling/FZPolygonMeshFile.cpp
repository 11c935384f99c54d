// The mesh file and the text listing of FZPolygonMesh. A mesh file comes from outside: it is
// decoded through one checked reader into new arrays and a new part, which replace the caller's
// only when every count, index and value has passed.
#include <cmath>
#include <cstdio>
#include <new>

#include "FAtomicFile.h"
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZFileHeader.h"
#include "FZPart.h"
#include "FZPolygonMesh.h"
#include "FRegularFile.h"
#include "WorkMemory.h"

namespace {

constexpr size_t kTriangleBytes = 32;
constexpr size_t kEdgeBytes = 16;
constexpr size_t kVertexBytes = 40;
// The part record is written and read in the layout the writer really produces.
constexpr int kPartVersion = FZFileHeader::kCurrentVersion;

void WriteVertex(FByteWriter& out, const FZMeshVertex& v)
{
    out.WriteI32(v.x);
    out.WriteI32(v.y);
    out.WriteFloat(v.fx);
    out.WriteFloat(v.fy);
    out.WriteFloat(v.z);
    out.WriteFloat(v.dx);
    out.WriteFloat(v.dy);
    out.WriteFloat(v.dz);
    out.WriteU8(v.alpha);
    out.WriteU8(v.r);
    out.WriteU8(v.g);
    out.WriteU8(v.b);
    out.WriteI32(v.boundary);
}

int ReadVertex(FByteReader& in, FZMeshVertex& v)
{
    int rc = 0;
    int32_t x = 0, y = 0, boundary = 0;
    float f[6] = {};
    uint8_t bytes[4] = {};
    if ((rc = in.ReadI32(x)) || (rc = in.ReadI32(y))) return rc;
    for (float& value : f)
        if ((rc = in.ReadFloat(value))) return rc;
    if ((rc = in.ReadBytes(bytes, 4)) || (rc = in.ReadI32(boundary))) return rc;
    for (float value : f)
        if (!std::isfinite(value)) return -8;
    v.x = x;
    v.y = y;
    v.fx = f[0];
    v.fy = f[1];
    v.z = f[2];
    v.dx = f[3];
    v.dy = f[4];
    v.dz = f[5];
    v.alpha = bytes[0];
    v.r = bytes[1];
    v.g = bytes[2];
    v.b = bytes[3];
    v.boundary = boundary;
    return 0;
}

// A count that is not negative and whose records fit in what is left; -8 or -6.
int ReadCount(FByteReader& in, size_t recordBytes, int32_t& count)
{
    const int rc = in.ReadI32(count);
    if (rc != 0) return rc;
    if (count < 0) return -8;
    if (static_cast<uint64_t>(count) * recordBytes > in.Remaining()) return -6;
    return 0;
}

int ReadVertices(FByteReader& in, std::vector<FZMeshVertex>& out, int32_t count)
{
    try {
        out.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (FZMeshVertex& v : out) {
        const int rc = ReadVertex(in, v);
        if (rc != 0) return rc;
    }
    return 0;
}

}  // namespace

int FZPolygonMesh::Save(FZPart& part, const char* path)
{
    std::vector<uint8_t> bytes;
    FByteWriter out(bytes);
    out.WriteI32(GetTriangleCount());
    for (const FZMeshTriangle& t : triangles) {
        out.WriteI32(t.alive);
        out.WriteI32(t.vertex0);
        out.WriteI32(t.vertex1);
        out.WriteI32(t.vertex2);
        out.WriteI32(t.edge0);
        out.WriteI32(t.edge1);
        out.WriteI32(t.edge2);
        out.WriteBytes(t.rgb, 3);
        out.WriteU8(t.spare);
    }
    out.WriteI32(GetEdgeCount());
    for (const FZMeshEdge& e : edges) {
        out.WriteI32(e.vertex0);
        out.WriteI32(e.vertex1);
        out.WriteI32(e.useCount);
        out.WriteFloat(e.restLength);
    }
    out.WriteI32(GetVertexCount());
    for (const FZMeshVertex& v : vertices) WriteVertex(out, v);
    // The count is written also when it is 0, so that a reader never takes the part record's
    // first word for it.
    out.WriteI32(GetSnapshotCount());
    for (const FZMeshSnapshot& s : snapshots) {
        out.WriteI32(static_cast<int32_t>(s.vertices.size()));
        for (const FZMeshVertex& v : s.vertices) WriteVertex(out, v);
    }
    if (out.Status() != 0) return out.Status() == -2 ? -2 : -7;
    // The part's own result counts: a mesh file without its part is not a good file.
    const int partResult = part.Write(out, kPartVersion);
    if (partResult != 0) return partResult == -2 ? -2 : -7;
    FAtomicFile file;
    if (file.Open(path) != 0) return -5;
    if (file.Write(bytes.data(), bytes.size()) != 0) return -7;
    if (file.Commit() != 0) return -7;
    // As a reader of this file finds it, the vertices end as the last snapshot.
    if (!snapshots.empty()) {
        try {
            vertices = snapshots.back().vertices;
        } catch (const std::bad_alloc&) {
            return -2;
        }
    }
    return 0;
}

int FZPolygonMesh::Load(FZPart& part, const char* path)
{
    FILE* f = OpenRegularFile(path);
    if (!f) return -5;
    // Read straight from the file: the counts are weighed against its length, and nothing past
    // the records they declare is ever read or held.
    int rc;
    {
        FByteReader in(f);
        rc = Read(part, in);
    }
    std::fclose(f);
    return rc;
}

int FZPolygonMesh::LoadFromBytes(FZPart& part, const uint8_t* data, size_t size)
{
    FByteReader in(data, size);
    return Read(part, in);
}

int FZPolygonMesh::Read(FZPart& part, FByteReader& in)
{
    std::vector<FZMeshTriangle> newTriangles;
    std::vector<FZMeshEdge> newEdges;
    std::vector<FZMeshVertex> newVertices;
    std::vector<FZMeshSnapshot> newSnapshots;
    int rc = 0;
    int32_t nT = 0, nE = 0, nV = 0, nS = 0;
    if ((rc = ReadCount(in, kTriangleBytes, nT))) return rc;
    // The arrays stay within the effects' work budget, whatever the file's length allows.
    if (!FitsWorkMemory(static_cast<uint64_t>(nT) * sizeof(FZMeshTriangle))) return -2;
    try {
        newTriangles.resize(static_cast<size_t>(nT));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (FZMeshTriangle& t : newTriangles) {
        int32_t v[7];
        for (int32_t& value : v)
            if ((rc = in.ReadI32(value))) return rc;
        if ((rc = in.ReadBytes(t.rgb, 3)) || (rc = in.ReadU8(t.spare))) return rc;
        t.alive = v[0];
        t.vertex0 = v[1];
        t.vertex1 = v[2];
        t.vertex2 = v[3];
        t.edge0 = v[4];
        t.edge1 = v[5];
        t.edge2 = v[6];
    }
    if ((rc = ReadCount(in, kEdgeBytes, nE))) return rc;
    if (!FitsWorkMemory(static_cast<uint64_t>(nE) * sizeof(FZMeshEdge))) return -2;
    try {
        newEdges.resize(static_cast<size_t>(nE));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (FZMeshEdge& e : newEdges) {
        int32_t a = 0, b = 0, use = 0;
        float rest = 0;
        if ((rc = in.ReadI32(a)) || (rc = in.ReadI32(b)) || (rc = in.ReadI32(use)) ||
            (rc = in.ReadFloat(rest)))
            return rc;
        if (!std::isfinite(rest)) return -8;
        e.vertex0 = a;
        e.vertex1 = b;
        e.useCount = use;
        e.restLength = rest;
    }
    if ((rc = ReadCount(in, kVertexBytes, nV))) return rc;
    if (!FitsWorkMemory(static_cast<uint64_t>(nV) * sizeof(FZMeshVertex))) return -2;
    if ((rc = ReadVertices(in, newVertices, nV))) return rc;
    if ((rc = ReadCount(in, 4 + kVertexBytes * static_cast<size_t>(nV), nS))) return rc;
    // Each snapshot is a full copy of the vertices: bound the total before taking it.
    if (!FitsWorkMemory((static_cast<uint64_t>(nS) + 1) * static_cast<uint64_t>(nV) *
                        sizeof(FZMeshVertex)))
        return -2;
    try {
        newSnapshots.resize(static_cast<size_t>(nS));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int32_t s = 0; s < nS; ++s) {
        int32_t n = 0;
        if ((rc = in.ReadI32(n))) return rc;
        if (n != nV) return -8;
        newSnapshots[s].sequence = s;
        if ((rc = ReadVertices(in, newSnapshots[s].vertices, n))) return rc;
    }
    for (const FZMeshTriangle& t : newTriangles) {
        const int v[3] = {t.vertex0, t.vertex1, t.vertex2};
        const int e[3] = {t.edge0, t.edge1, t.edge2};
        for (int k = 0; k < 3; ++k)
            if (v[k] < 0 || v[k] >= nV || e[k] < 0 || e[k] >= nE) return -8;
    }
    for (const FZMeshEdge& e : newEdges)
        if (e.vertex0 < 0 || e.vertex0 >= nV || e.vertex1 < 0 || e.vertex1 >= nV) return -8;

    if (nS > 0) {
        try {
            newVertices = newSnapshots.back().vertices;
        } catch (const std::bad_alloc&) {
            return -2;
        }
    }
    // The part reader builds beside the part and swaps in only on success; it is the last step
    // that can fail, so mesh and part change together or not at all.
    if ((rc = part.Read(in, kPartVersion))) return rc;

    triangles.swap(newTriangles);
    edges.swap(newEdges);
    vertices.swap(newVertices);
    snapshots.swap(newSnapshots);
    DropIndex();
    return 0;
}

int FZPolygonMesh::DumpText(const char* path) const
{
    FAtomicFile file;
    if (file.Open(path) != 0) return -5;
    FILE* f = file.GetFile();
    bool ok = std::fprintf(f, "%d\n", GetTriangleCount()) >= 0;
    for (int i = 0; ok && i < GetTriangleCount(); ++i) {
        const FZMeshTriangle& t = triangles[i];
        ok = std::fprintf(f, "%d: %d %d %d %d %d %d\n", i, t.edge0, t.edge1, t.edge2, t.vertex0,
                          t.vertex1, t.vertex2) >= 0;
    }
    ok = ok && std::fprintf(f, "%d\n", GetEdgeCount()) >= 0;
    for (int i = 0; ok && i < GetEdgeCount(); ++i) {
        const FZMeshEdge& e = edges[i];
        ok = std::fprintf(f, "%d: %d %d %d %.1f\n", i, e.vertex0, e.vertex1, e.useCount,
                          e.restLength) >= 0;
    }
    ok = ok && std::fprintf(f, "%d\n", GetVertexCount()) >= 0;
    for (int i = 0; ok && i < GetVertexCount(); ++i) {
        const FZMeshVertex& v = vertices[i];
        ok = std::fprintf(f, "%d: %d %d %.1f %.1f %d %d\n", i, v.x, v.y, v.fx, v.fy, v.alpha,
                          v.boundary) >= 0;
    }
    if (!ok) return -7;
    return file.Commit() == 0 ? 0 : -7;
}
