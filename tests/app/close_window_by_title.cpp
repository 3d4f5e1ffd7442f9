// Closes a top-level X11 window the way a user's close button does: it sends
// WM_DELETE_WINDOW to the first mapped window whose title starts with the
// given text, again until the window is gone. Waits up to the given seconds.
// Usage: close_window_by_title TITLE SECONDS. Exit 0 once the window is gone.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

std::string title(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 256), nullptr),
        &std::free);
    if (!reply)
        return {};
    const auto *data = static_cast<const char *>(xcb_get_property_value(reply.get()));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

bool isMapped(xcb_connection_t *connection, xcb_window_t window)
{
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

int area(xcb_connection_t *connection, xcb_window_t window)
{
    Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    return reply ? reply->width * reply->height : 0;
}

xcb_window_t findWindow(xcb_connection_t *connection, xcb_window_t root, const std::string &wanted,
    xcb_atom_t netWmName, xcb_atom_t utf8)
{
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (!tree)
        return XCB_WINDOW_NONE;
    // The largest mapped match: a program may own small helper windows with
    // its name too.
    xcb_window_t best = XCB_WINDOW_NONE;
    int bestArea = 0;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t child = children[i];
        std::string name = title(connection, child, netWmName, utf8);
        if (name.empty())
            name = title(connection, child, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        if (name.rfind(wanted, 0) != 0 || !isMapped(connection, child))
            continue;
        const int size = area(connection, child);
        if (size > bestArea) {
            best = child;
            bestArea = size;
        }
    }
    // A window of a few pixels is no main window.
    return bestArea > 100 ? best : XCB_WINDOW_NONE;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE SECONDS\n", argv[0]);
        return 1;
    }
    const std::string wanted = argv[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    const xcb_atom_t netWmName = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");

    int result = 1;
    while (std::chrono::steady_clock::now() < deadline) {
        xcb_window_t window = findWindow(connection, root, wanted, netWmName, utf8);
        if (window != XCB_WINDOW_NONE) {
            // Let the program settle after mapping, as a person would; its
            // native window may be replaced meanwhile, so look again.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            window = findWindow(connection, root, wanted, netWmName, utf8);
        }
        if (window != XCB_WINDOW_NONE) {
            xcb_client_message_event_t event {};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = deleteWindow;
            event.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(
                connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
            xcb_flush(connection);
            // Done once the window is gone; a request that was not acted on
            // is repeated, as a person clicks the close button again.
            for (int i = 0; i < 15 && isMapped(connection, window); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (!isMapped(connection, window)) {
                result = 0;
                break;
            }
            std::fprintf(stderr, "the window stayed open; asking again\n");
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    xcb_disconnect(connection);
    return result;
}
