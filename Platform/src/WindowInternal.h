// What the platform's own sources know of a window beyond its public interface: its backing
// picture, on which every device context of the window draws, and the repaint after drawing.
#pragma once

class CWnd;
class QImage;

// The window's backing picture, sized to its widget (content kept where it still fits); null when
// the window has no widget.
QImage* BackingImageOf(CWnd* window);
void RepaintFromBacking(CWnd* window);
