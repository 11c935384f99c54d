// Another program's clipboard read over a connection of the program's own to the X server, on a
// thread of its own (ClipboardPicture.h): the toolkit's reader of the clipboard waits on the
// user-interface thread for the holder's whole transfer, and for a holder that does not answer
// until its own time is up.
#include "ClipboardPicture.h"

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#ifdef KORVEL_X11_REQUESTS
#include <poll.h>
#include <xcb/xcb.h>
#endif

namespace {

#ifdef KORVEL_X11_REQUESTS

using Clock = std::chrono::steady_clock;

// The property of the program's window that the holder writes the bytes to.
constexpr char kTransferProperty[] = "KORVEL_CLIPBOARD_TRANSFER";
// A property read a piece at a time (in 32-bit units, as the request counts them): 1 MiB.
constexpr uint32_t kPieceUnits = 1u << 18;
// How often the waiting thread looks whether the work was stopped.
constexpr int kLookMs = 20;

// A connection with a window of its own that asks the clipboard's holder for a type and takes
// what it answers, the transfer in increments too. Everything is given up at the stop.
class Transfer {
public:
    explicit Transfer(const std::atomic<bool>& stop) : stop(stop)
    {
        c = xcb_connect(nullptr, nullptr);
        if (!c || xcb_connection_has_error(c)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (!screen) return;
        window = xcb_generate_id(c);
        const uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          mask);
        clipboard = Atom("CLIPBOARD");
        property = Atom(kTransferProperty);
        incr = Atom("INCR");
        ready = clipboard != XCB_NONE && property != XCB_NONE && incr != XCB_NONE;
    }
    ~Transfer()
    {
        if (c) xcb_disconnect(c);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    std::string AtomName(xcb_atom_t atom)
    {
        xcb_get_atom_name_reply_t* reply =
            xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
        std::string name;
        if (reply)
            name.assign(xcb_get_atom_name_name(reply),
                        static_cast<size_t>(xcb_get_atom_name_name_length(reply)));
        std::free(reply);
        return name;
    }

    // The holder's answer for target, its bytes in out (format 32 items as the server sends them).
    ClipboardFetch Fetch(xcb_atom_t target, std::vector<unsigned char>& out)
    {
        if (!ready) return ClipboardFetch::NoAnswer;
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
        const bool held = owner && owner->owner != XCB_NONE;
        std::free(owner);
        if (!held) return ClipboardFetch::NoPicture;
        xcb_delete_property(c, window, property);
        xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        auto silentUntil = Clock::now() + std::chrono::milliseconds(kClipboardAnswerMs);
        bool incremental = false;
        for (;;) {
            xcb_generic_event_t* event = nullptr;
            while ((event = xcb_poll_for_event(c)) != nullptr) {
                const uint8_t kind = event->response_type & 0x7f;
                ClipboardFetch result = ClipboardFetch::Done;
                bool finished = false;
                if (kind == XCB_SELECTION_NOTIFY && !incremental) {
                    const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                    if (notify->requestor == window && notify->selection == clipboard) {
                        if (notify->property == XCB_NONE) {
                            result = ClipboardFetch::NoPicture;
                            finished = true;
                        } else {
                            bool isIncr = false;
                            result = ReadProperty(out, true, &isIncr);
                            if (result != ClipboardFetch::Done || !isIncr) {
                                finished = true;
                            } else {
                                // Deleting the property asks the holder for the first piece.
                                incremental = true;
                                out.clear();
                                silentUntil =
                                    Clock::now() + std::chrono::milliseconds(kClipboardAnswerMs);
                            }
                        }
                    }
                } else if (kind == XCB_PROPERTY_NOTIFY && incremental) {
                    const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                    if (notify->window == window && notify->atom == property &&
                        notify->state == XCB_PROPERTY_NEW_VALUE) {
                        const size_t before = out.size();
                        result = ReadProperty(out, false, nullptr);
                        // An empty piece ends the transfer.
                        finished = result != ClipboardFetch::Done || out.size() == before;
                        silentUntil = Clock::now() + std::chrono::milliseconds(kClipboardAnswerMs);
                    }
                }
                std::free(event);
                if (finished) return result;
            }
            if (xcb_connection_has_error(c)) return ClipboardFetch::NoAnswer;
            if (stop.load(std::memory_order_relaxed)) return ClipboardFetch::Stopped;
            if (Clock::now() >= silentUntil) return ClipboardFetch::NoAnswer;
            pollfd wait{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&wait, 1, kLookMs);
        }
    }

private:
    // Appends the property's value to out, a piece at a time, and deletes it (which, in an
    // incremental transfer, asks for the next piece). first: the holder's answer, which may name
    // an incremental transfer (*isIncr) instead of holding the bytes.
    ClipboardFetch ReadProperty(std::vector<unsigned char>& out, bool first, bool* isIncr)
    {
        uint32_t offset = 0;
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return ClipboardFetch::Stopped;
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset,
                                    kPieceUnits),
                nullptr);
            if (!reply) return ClipboardFetch::NoAnswer;
            if (first && offset == 0 && reply->type == incr) {
                *isIncr = true;
                // The size the holder announces is at least what comes: room is made for it.
                if (xcb_get_property_value_length(reply) >= 4) {
                    uint32_t hint = 0;
                    std::memcpy(&hint, xcb_get_property_value(reply), 4);
                    if (hint > kMostClipboardBytes) {
                        std::free(reply);
                        return ClipboardFetch::NoMemory;
                    }
                    try {
                        out.reserve(hint);
                    } catch (const std::exception&) {
                        std::free(reply);
                        return ClipboardFetch::NoMemory;
                    }
                }
                std::free(reply);
                break;
            }
            const int length = xcb_get_property_value_length(reply);
            const auto* value = static_cast<const unsigned char*>(xcb_get_property_value(reply));
            // What the holder writes is held to what a picture can be before it is kept.
            if (static_cast<uint64_t>(out.size()) + static_cast<uint64_t>(std::max(length, 0)) +
                    reply->bytes_after >
                kMostClipboardBytes) {
                std::free(reply);
                return ClipboardFetch::NoMemory;
            }
            try {
                out.insert(out.end(), value, value + std::max(length, 0));
            } catch (const std::exception&) {
                std::free(reply);
                return ClipboardFetch::NoMemory;
            }
            const uint32_t after = reply->bytes_after;
            offset += static_cast<uint32_t>(std::max(length, 0)) / 4;
            std::free(reply);
            if (after == 0) break;
        }
        xcb_delete_property(c, window, property);
        xcb_flush(c);
        return ClipboardFetch::Done;
    }

    const std::atomic<bool>& stop;
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t clipboard = XCB_NONE, property = XCB_NONE, incr = XCB_NONE;
    bool ready = false;
};

// work run on a thread of its own over a transfer of its own, the work's turns meanwhile.
ClipboardFetch RunTransfer(const std::function<ClipboardFetch(Transfer&)>& work)
{
    std::atomic<bool> stop{false};
    ClipboardFetch result = ClipboardFetch::NoAnswer;
    const bool goOn = RunWithTurns(
        [&] {
            Transfer transfer(stop);
            result = work(transfer);
        },
        WorkTurns(true), stop);
    return goOn ? result : ClipboardFetch::Stopped;
}

#endif

}  // namespace

bool FetchesOverOwnConnection()
{
#ifdef KORVEL_X11_REQUESTS
    return QGuiApplication::platformName() == QLatin1String("xcb");
#else
    return false;
#endif
}

ClipboardFetch FetchClipboardTypes(QStringList& out)
{
    out.clear();
#ifdef KORVEL_X11_REQUESTS
    std::vector<std::string> names;
    const ClipboardFetch result = RunTransfer([&names](Transfer& transfer) {
        std::vector<unsigned char> atoms;
        const ClipboardFetch fetched = transfer.Fetch(transfer.Atom("TARGETS"), atoms);
        if (fetched != ClipboardFetch::Done) return fetched;
        for (size_t at = 0; at + 4 <= atoms.size(); at += 4) {
            xcb_atom_t atom;
            std::memcpy(&atom, atoms.data() + at, 4);
            std::string name = transfer.AtomName(atom);
            if (!name.empty()) names.push_back(std::move(name));
        }
        return ClipboardFetch::Done;
    });
    for (const std::string& name : names) out << QString::fromStdString(name);
    return result;
#else
    return ClipboardFetch::NoPicture;
#endif
}

ClipboardFetch FetchClipboardBytes(const QString& format, std::vector<unsigned char>& out)
{
    out.clear();
#ifdef KORVEL_X11_REQUESTS
    const std::string name = format.toStdString();
    std::vector<unsigned char> bytes;
    const ClipboardFetch result = RunTransfer([&](Transfer& transfer) {
        const xcb_atom_t target = transfer.Atom(name.c_str());
        if (target == XCB_NONE) return ClipboardFetch::NoAnswer;
        return transfer.Fetch(target, bytes);
    });
    if (result == ClipboardFetch::Done) out = std::move(bytes);
    return result;
#else
    (void)format;
    return ClipboardFetch::NoPicture;
#endif
}
