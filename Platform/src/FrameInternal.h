// What the frame's bars and view know of the frame beyond its public interface: the toolkit main
// window they dock into.
#pragma once

class CFrameWnd;
class QMainWindow;
class QWidget;

// The frame's toolkit window, or null before LoadFrame.
QMainWindow* MainWindowOf(CFrameWnd* frame);
// Makes widget the frame's client area (the view, or the view with its scroll bars).
void SetFrameClient(CFrameWnd* frame, QWidget* widget);
