// Feeds arbitrary bytes to undo and redo as the state file of one journal entry, the opcode taken
// from the first byte: heights and coverage, colours, texture, a deleted part's record, lights,
// shadow, background or glare. A refused group must leave the document's bytes and the journal's
// position as they were; an applied one must move the position.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FByteWriter.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "FuzzSetUp.h"

namespace {

const int kOpcodes[] = {102, 103, 104, 112, 201, 202, 203, 204};

std::vector<uint8_t> Document(const FZScene& scene)
{
    std::vector<uint8_t> b;
    FByteWriter out(b);
    scene.WriteDocument(out);
    return b;
}

const std::string& Folder()
{
    static std::string path;
    if (path.empty()) {
        std::string pattern = FuzzScratchFolder() + "/korvel-fuzz-undo-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
        // Gone when the run ends (in memory, it would stay until the machine restarts).
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
    }
    return path;
}

void Record(FUndoList& list, FZScene& scene, int op)
{
    switch (op) {
        case 102:
            list.RecordShape(&scene, 1);
            break;
        case 103:
            list.RecordColors(&scene, 1);
            break;
        case 104:
            list.RecordAttribute(&scene, 1);
            break;
        case 112:
            list.RecordPartDeleted(&scene, 1);
            scene.DeletePart(1);
            break;
        case 201:
            list.RecordLights(&scene);
            break;
        case 202:
            list.RecordShadow(&scene);
            break;
        case 203:
            list.RecordBackground(&scene);
            break;
        default:
            list.RecordGlare(&scene);
            break;
    }
}

void Overwrite(const FUndoList& list, int entry, const uint8_t* data, size_t size)
{
    const std::string path =
        std::string(list.GetDirectory()) + "/" + list.EntryAt(entry)->GetFileName();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int op = kOpcodes[data[0] % 8];
    FZScene scene;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (scene.CreateWithSheet(12, 10, white) != 0) std::abort();
    if (scene.AddEmptyPart(2, 3, 7, 5) != 1) std::abort();
    FUndoList list((Folder() + "/Temp").c_str());
    if (list.Restart(&scene, 0) != 0) std::abort();
    list.NewGroup();
    Record(list, scene, op);
    if (list.EndGroup() != 0) std::abort();
    const int entry = list.GetCurrent();

    if (op == 112) {
        // Undo reads the deleted part's own record.
        Overwrite(list, entry, data + 1, size - 1);
        const std::vector<uint8_t> before = Document(scene);
        const int rc = list.Undo(&scene);
        if (rc != 0 && (Document(scene) != before || list.GetCurrent() != entry)) std::abort();
        if (rc == 0 && (list.GetCurrent() >= entry || scene.GetPartCount() != 2)) std::abort();
        return 0;
    }
    // Redo reads the group's own state after an undo that read the healthy earlier one.
    if (list.Undo(&scene) != 0) std::abort();
    const int undone = list.GetCurrent();
    Overwrite(list, entry, data + 1, size - 1);
    const std::vector<uint8_t> before = Document(scene);
    const int rc = list.Redo(&scene);
    if (rc != 0 && (Document(scene) != before || list.GetCurrent() != undone)) std::abort();
    if (rc == 0 && list.GetCurrent() != entry) std::abort();
    return 0;
}
