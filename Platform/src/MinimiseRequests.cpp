// The window manager's requests are messages to the screen's root window (the old WM_CHANGE_STATE
// with the iconic state, or _NET_WM_STATE adding _NET_WM_STATE_HIDDEN), delivered to every client
// that watches the root window's substructure. The toolkit's connection does not watch it (the
// messages it would then get include its own activation requests, taken for a focus it does not
// have yet), so a connection of its own does, and keeps nothing but the last minimise request.
#include "MinimiseRequests.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <chrono>

#ifdef KORVEL_X11_REQUESTS

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// How long before the window system tells of a minimise its request may have come.
constexpr auto kRequestLate = std::chrono::milliseconds(2000);

xcb_atom_t Intern(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

struct MinimiseRequests::Impl {
    xcb_connection_t* connection = nullptr;
    QSocketNotifier* notifier = nullptr;
    xcb_atom_t changeState = XCB_ATOM_NONE, netState = XCB_ATOM_NONE, hidden = XCB_ATOM_NONE;
    xcb_window_t aimedAt = XCB_WINDOW_NONE;
    Clock::time_point at;

    bool Open()
    {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (!connection || xcb_connection_has_error(connection)) return false;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
        if (!screens.rem) return false;
        changeState = Intern(connection, "WM_CHANGE_STATE");
        netState = Intern(connection, "_NET_WM_STATE");
        hidden = Intern(connection, "_NET_WM_STATE_HIDDEN");
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask));
        const bool refused = error != nullptr;
        std::free(error);
        if (refused) return false;
        // Read as they come, so that what the root window tells of every other window on the
        // screen never piles up.
        notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [this] { Read(); });
        return true;
    }

    void Close()
    {
        delete notifier;
        notifier = nullptr;
        if (connection) xcb_disconnect(connection);
        connection = nullptr;
    }

    void Read()
    {
        if (!connection) return;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                const uint32_t* data = message->data.data32;
                constexpr uint32_t kIconic = 3, kAdd = 1, kToggle = 2;
                const bool minimise =
                    message->format == 32 &&
                    ((message->type == changeState && data[0] == kIconic) ||
                     (message->type == netState && (data[0] == kAdd || data[0] == kToggle) &&
                      (data[1] == hidden || data[2] == hidden)));
                if (minimise) {
                    aimedAt = message->window;
                    at = Clock::now();
                }
            }
            std::free(event);
        }
        // A connection the server has closed tells nothing more; it goes with the program.
        if (xcb_connection_has_error(connection) && notifier) notifier->setEnabled(false);
    }

    // Every event the server sent before now is read: a round trip's answer comes after them.
    void Catch()
    {
        if (!connection || xcb_connection_has_error(connection)) return;
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        Read();
    }
};

MinimiseRequests::MinimiseRequests()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    m_impl = new Impl;
    if (!m_impl->Open()) {
        m_impl->Close();
        delete m_impl;
        m_impl = nullptr;
    }
}

MinimiseRequests::~MinimiseRequests()
{
    if (!m_impl) return;
    m_impl->Close();
    delete m_impl;
}

QWidget* MinimiseRequests::TakeAimedAt()
{
    if (!m_impl) return nullptr;
    m_impl->Catch();
    const xcb_window_t aimed = m_impl->aimedAt;
    m_impl->aimedAt = XCB_WINDOW_NONE;
    if (aimed == XCB_WINDOW_NONE || Clock::now() - m_impl->at > kRequestLate) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId() == aimed) return w;
    return nullptr;
}

void ForgetIconicStart(QWidget* window)
{
    if (!window || QGuiApplication::platformName() != QStringLiteral("xcb") || !window->internalWinId()) return;
    // A connection of its own, kept for the program's run: the toolkit's is not ours to write on.
    static xcb_connection_t* connection = [] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        return c && !xcb_connection_has_error(c) ? c : nullptr;
    }();
    if (!connection || xcb_connection_has_error(connection)) return;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    // WM_HINTS: nine numbers, the flags first; with the state flag the third is the first state.
    constexpr uint32_t kStateHint = 1u << 1, kNormalState = 1, kIconicState = 3;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
    if (!reply) return;
    uint32_t hints[9] = {};
    const int length = xcb_get_property_value_length(reply);
    const bool iconic = reply->format == 32 && length >= static_cast<int>(3 * sizeof(uint32_t)) &&
                        (std::memcpy(hints, xcb_get_property_value(reply), std::min<size_t>(length, sizeof hints)),
                         (hints[0] & kStateHint) && hints[2] == kIconicState);
    std::free(reply);
    if (!iconic) return;
    hints[2] = kNormalState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    // Taken by the server before the toolkit's request to show the window goes out.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

#else

void ForgetIconicStart(QWidget*) {}

struct MinimiseRequests::Impl {};

MinimiseRequests::MinimiseRequests() = default;
MinimiseRequests::~MinimiseRequests() = default;
QWidget* MinimiseRequests::TakeAimedAt() { return nullptr; }

#endif
