// The X server a real-X test drives the program on (the script beside this file starts one and
// names it in DISPLAY): its windows, the pointer, the keyboard and the screen, through Xlib and the
// XTest extension. A window manager may run on it: then each of the program's windows (a client)
// sits in a frame of the window manager's, and the frame is what lies on the screen.
#pragma once

#include <QImage>
#include <QRect>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace xscreen {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline void Pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

class XScreen {
public:
    XScreen() : m_display(XOpenDisplay(nullptr))
    {
        // Windows come and go while the test looks at them: asking after one that has just gone
        // answers nothing rather than ending the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XScreen()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    Display* display() const { return m_display; }
    Window Root() const { return DefaultRootWindow(m_display); }

    bool Usable() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
    }

    // The shown window (a client, inside its frame where a window manager runs) with this title,
    // waiting up to timeout for it; 0 when none.
    Window WaitForWindow(const std::string& title, std::chrono::seconds timeout = 30s)
    {
        const auto end = Clock::now() + timeout;
        do {
            if (Window w = FindWindow(title)) return w;
            Pause(100ms);
        } while (Clock::now() < end);
        return 0;
    }

    // The shown window with this title, or 0.
    Window FindWindow(const std::string& title)
    {
        Window found = 0;
        Walk(Root(), [&](Window w) {
            if (!found && Shown(w) && TitleOf(w) == title) found = w;
        });
        return found;
    }

    // Any window with this title, shown or not, or 0.
    Window FindAnyWindow(const std::string& title)
    {
        Window found = 0;
        Walk(Root(), [&](Window w) {
            if (!found && TitleOf(w) == title) found = w;
        });
        return found;
    }

    bool Shown(Window w)
    {
        XWindowAttributes a;
        return w && XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable;
    }

    // Waits up to timeout for w to be shown (or, with shown false, no longer shown).
    bool WaitShown(Window w, bool shown, std::chrono::milliseconds timeout = 20000ms)
    {
        const auto end = Clock::now() + timeout;
        while (Shown(w) != shown) {
            if (Clock::now() >= end) return false;
            Pause(50ms);
        }
        return true;
    }

    // A window's rectangle on the screen, as the X server has it.
    QRect Geometry(Window w)
    {
        Window root = 0, child = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(m_display, w, &root, &x, &y, &width, &height, &border, &depth)) return QRect();
        if (!XTranslateCoordinates(m_display, w, root, 0, 0, &x, &y, &child)) return QRect();
        return QRect(x, y, static_cast<int>(width), static_cast<int>(height));
    }

    // The window of the screen that holds w: the window manager's frame around it, or w itself.
    Window TopOf(Window w)
    {
        for (;;) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, w, &root, &parent, &children, &count)) return w;
            if (children) XFree(children);
            if (parent == root || parent == 0) return w;
            w = parent;
        }
    }

    // What of a client lies on the screen, frame included.
    QRect Outer(Window client) { return Geometry(TopOf(client)); }

    // The windows of the screen from the bottom to the top.
    std::vector<Window> Stacking()
    {
        std::vector<Window> order;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, Root(), &root, &parent, &children, &count)) return order;
        order.assign(children, children + count);
        if (children) XFree(children);
        return order;
    }

    // Whether client a lies above client b on the screen.
    bool InFrontOf(Window a, Window b)
    {
        const std::vector<Window> order = Stacking();
        const Window ta = TopOf(a), tb = TopOf(b);
        long ia = -1, ib = -1;
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == ta) ia = static_cast<long>(i);
            if (order[i] == tb) ib = static_cast<long>(i);
        }
        return ia >= 0 && ib >= 0 && ia > ib;
    }

    QSize ScreenSize() { return Geometry(Root()).size(); }

    // Whether a window manager runs on the screen: the window it names on the root window is there
    // and names itself (one that has gone leaves the name behind).
    bool HasWindowManager()
    {
        const std::vector<long> check = Longs(Root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        if (check.empty() || check[0] == 0) return false;
        const std::vector<long> self = Longs(static_cast<Window>(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        return !self.empty() && self[0] == check[0];
    }

    // The numbers of a 32-bit property of a window (empty when it has none).
    std::vector<long> Longs(Window w, const char* property, Atom type = AnyPropertyType)
    {
        std::vector<long> values;
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, w, XInternAtom(m_display, property, False), 0, 1024, False, type,
                               &actual, &format, &count, &after, &data) == Success &&
            data) {
            if (format == 32) {
                const long* longs = reinterpret_cast<const long*>(data);
                values.assign(longs, longs + count);
            }
            XFree(data);
        }
        return values;
    }

    Atom AtomOf(const char* name) { return XInternAtom(m_display, name, False); }

    // The window that has the keyboard (0 for none, 1 for the one under the pointer).
    Window Focus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        return focus;
    }

    // Whether inner is w or lies inside it.
    bool Inside(Window inner, Window w)
    {
        while (inner && inner != PointerRoot) {
            if (inner == w) return true;
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, inner, &root, &parent, &children, &count)) return false;
            if (children) XFree(children);
            if (parent == root) return false;
            inner = parent;
        }
        return false;
    }

    // The window w asks to be kept in front of (WM_TRANSIENT_FOR), or 0.
    Window TransientFor(Window w)
    {
        Window owner = 0;
        return XGetTransientForHint(m_display, w, &owner) ? owner : 0;
    }

    // Whether w asks to come up as an icon (WM_HINTS).
    bool AsksForIconicStart(Window w)
    {
        XWMHints* hints = XGetWMHints(m_display, w);
        if (!hints) return false;
        const bool iconic = (hints->flags & StateHint) && hints->initial_state == IconicState;
        XFree(hints);
        return iconic;
    }

    // What a window manager's close box does: WM_DELETE_WINDOW to the client.
    void Close(Window client)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = client;
        e.xclient.message_type = AtomOf("WM_PROTOCOLS");
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(AtomOf("WM_DELETE_WINDOW"));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, client, False, NoEventMask, &e);
        XSync(m_display, False);
    }

    // Whether a window manager holds the client as an icon: the state it gives the client
    // (WM_STATE), or its word to the desktop that the client is hidden (_NET_WM_STATE).
    bool Iconic(Window client)
    {
        const Atom wmState = AtomOf("WM_STATE");
        const std::vector<long> state = Longs(client, "WM_STATE", wmState);
        if (!state.empty() && state[0] == IconicState) return true;
        const Atom hidden = AtomOf("_NET_WM_STATE_HIDDEN");
        for (long a : Longs(client, "_NET_WM_STATE", XA_ATOM))
            if (static_cast<Atom>(a) == hidden) return true;
        return false;
    }

    // Waits up to timeout for the client to be on the screen and no icon; false when it is not.
    bool WaitBack(Window client, std::chrono::milliseconds timeout)
    {
        const auto end = Clock::now() + timeout;
        while (!Shown(client) || Iconic(client)) {
            if (Clock::now() >= end) return false;
            Pause(50ms);
        }
        return true;
    }

    // What a window manager's minimise box does (through the window manager).
    void Minimise(Window client)
    {
        XIconifyWindow(m_display, client, DefaultScreen(m_display));
        XSync(m_display, False);
    }

    // A request to the window manager as a task bar or a pager sends it: a message to the root
    // window about client.
    void AskWindowManager(Window client, const char* request, long a, long b = 0, long c = 0)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = client;
        e.xclient.message_type = AtomOf(request);
        e.xclient.format = 32;
        e.xclient.data.l[0] = a;
        e.xclient.data.l[1] = b;
        e.xclient.data.l[2] = c;
        XSendEvent(m_display, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(m_display, False);
    }

    // Adds a state of the desktop's (_NET_WM_STATE_HIDDEN, say) to client.
    void AddState(Window client, const char* state)
    {
        AskWindowManager(client, "_NET_WM_STATE", 1, static_cast<long>(AtomOf(state)), 0);
    }

    // What a task bar's button does to a window that is not in front: brings it forward, out of
    // an icon too.
    void Activate(Window client) { AskWindowManager(client, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0); }

    void Place(Window w, QPoint at)
    {
        XMoveWindow(m_display, w, at.x(), at.y());
        XRaiseWindow(m_display, w);
        XSync(m_display, False);
        const auto end = Clock::now() + 5s;
        while (Geometry(w).topLeft() != at && Clock::now() < end) Pause(20ms);
    }

    void Raise(Window w)
    {
        XRaiseWindow(m_display, w);
        XSync(m_display, False);
        Pause(50ms);
    }

    void MovePointer(QPoint at)
    {
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
        XSync(m_display, False);
        Pause(60ms);
    }

    void Click(QPoint at)
    {
        MovePointer(at);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XSync(m_display, False);
        Pause(60ms);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
        Pause(150ms);
    }

    // A click on at made only while w is on the screen: true when the button went down while w
    // was shown, and the click was made whole. When w went away before the button went down
    // (the server takes requests in order, so a look at w right after the press tells), the
    // pointer leaves at before the button comes up, so that no click lands on what lay under w.
    bool ClickWhileShown(QPoint at, Window w)
    {
        MovePointer(at);
        if (!Shown(w)) return false;
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XSync(m_display, False);
        const bool under = Shown(w);
        Pause(60ms);
        if (!under) MovePointer(at + QPoint(0, 10000));
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
        Pause(150ms);
        return under;
    }

    // A key stroke, with Shift, Ctrl and Alt held around it where asked.
    void Key(KeySym symbol, bool shift = false, bool control = false, bool alt = false)
    {
        const KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
        const KeyCode controlCode = XKeysymToKeycode(m_display, XK_Control_L);
        const KeyCode altCode = XKeysymToKeycode(m_display, XK_Alt_L);
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        if (shift) XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
        if (control) XTestFakeKeyEvent(m_display, controlCode, True, CurrentTime);
        if (alt) XTestFakeKeyEvent(m_display, altCode, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (alt) XTestFakeKeyEvent(m_display, altCode, False, CurrentTime);
        if (control) XTestFakeKeyEvent(m_display, controlCode, False, CurrentTime);
        if (shift) XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
        XSync(m_display, False);
        Pause(60ms);
    }

    // Types text of lower-case letters, digits and full stops, a key stroke each.
    void Type(const std::string& text)
    {
        for (char c : text) {
            const std::string name = c == '.' ? std::string("period") : std::string(1, c);
            Key(XStringToKeysym(name.c_str()));
        }
    }

    // Two clicks at the same point, quickly enough to be one double click.
    void DoubleClick(QPoint at)
    {
        MovePointer(at);
        for (int i = 0; i < 2; ++i) {
            XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
            XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
            XSync(m_display, False);
            Pause(40ms);
        }
        Pause(150ms);
    }

    // What the screen shows in rect.
    QImage Grab(const QRect& rect)
    {
        XImage* image = XGetImage(m_display, Root(), rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                                  static_cast<unsigned>(rect.height()), AllPlanes, ZPixmap);
        if (!image) return QImage();
        QImage out(rect.size(), QImage::Format_RGB32);
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                out.setPixel(x, y, qRgb(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)));
            }
        XDestroyImage(image);
        return out;
    }

    std::string TitleOf(Window w)
    {
        const Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(m_display, w, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            title.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return title;
    }

    // The program's own window in a top-level window of the screen: the window itself, or under a
    // window manager the first window inside its frame that has a title.
    Window ClientOf(Window top)
    {
        if (!TitleOf(top).empty()) return top;
        Window client = 0;
        Walk(top, [&](Window w) {
            if (!client && !TitleOf(w).empty()) client = w;
        });
        return client ? client : top;
    }

private:
    // Calls visit with every window below w, parents before their children.
    void Walk(Window w, const std::function<void(Window)>& visit)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, w, &root, &parent, &children, &count)) return;
        const std::vector<Window> list(children, children + count);
        if (children) XFree(children);
        for (Window child : list) {
            visit(child);
            Walk(child, visit);
        }
    }

    Display* m_display;
};

}  // namespace xscreen
