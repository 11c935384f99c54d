// FZBrickRing: one ring of the density pattern's brick type: how many bricks the ring holds (each
// about twice as long as the ring is wide), where the first one starts and how wide the joints
// are. The pattern keeps one per ring while it runs.
#pragma once

struct FZBrickRing {
    int count = 1;            // bricks in the ring, at least 1
    float offset = 0.0f;      // degrees, where the first brick starts
    float span = 360.0f;      // degrees per brick
    float jointWidth = 0.0f;  // pixels

    // Ring `ring` for the isoline width and border width; the offset is drawn by the caller.
    void Set(int ring, float isolineWidth, float borderWidth, float startOffset);
};
