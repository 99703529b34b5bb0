// varnok-wm-ping: pings a window as a desktop does (_NET_WM_PING) at a fixed interval until a
// file appears, and tells how long its replies took. A window whose thread is stuck answers none.
// Usage: varnok-wm-ping WINDOW_ID INTERVAL_MS STOP_FILE
// Prints: pings=N answered=N longest_ms=X over_250ms=N

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "XcbAtom.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Pinger {
    xcb_connection_t* connection;
    xcb_window_t root;
    xcb_window_t window;
    xcb_atom_t protocols;
    xcb_atom_t ping;

    void send(std::uint32_t serial) const {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols;
        event.data.data32[0] = ping;
        event.data.data32[1] = serial;  // the timestamp field: the reply gives it back
        event.data.data32[2] = window;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }

    // The serial of a reply to one of our pings, or 0.
    std::uint32_t replySerial(const xcb_generic_event_t* event) const {
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
            return 0;
        }
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        const bool isReply = message->window == root && message->type == protocols &&
                             message->data.data32[0] == ping && message->data.data32[2] == window;
        return isReply ? message->data.data32[1] : 0;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage : varnok-wm-ping WINDOW_ID INTERVAL_MS STOP_FILE\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::stoul(argv[1], nullptr, 0));
    const std::chrono::milliseconds interval(std::stoi(argv[2]));
    const std::filesystem::path stopFile = argv[3];

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "varnok-wm-ping : pas de serveur X\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Replies go to the root window for the window manager; a client listening to the root's
    // structure hears them too.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const Pinger pinger{connection, root, window, atom(connection, "WM_PROTOCOLS"),
                        atom(connection, "_NET_WM_PING")};

    std::map<std::uint32_t, Clock::time_point> outstanding;
    std::chrono::duration<double, std::milli> longest{0};
    int pings = 0;
    int answered = 0;
    int late = 0;
    const auto collect = [&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto sent = outstanding.find(pinger.replySerial(event));
            if (sent != outstanding.end()) {
                const std::chrono::duration<double, std::milli> took = Clock::now() - sent->second;
                longest = std::max(longest, took);
                late += took > std::chrono::milliseconds(250) ? 1 : 0;
                ++answered;
                outstanding.erase(sent);
            }
            std::free(event);
        }
    };

    // Sleeps in poll() until a reply or the next ping, so as to take little from the run.
    pollfd connectionFd{xcb_get_file_descriptor(connection), POLLIN, 0};
    const auto waitUntil = [&](Clock::time_point until, bool stopWhenAllAnswered) {
        for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
            if (stopWhenAllAnswered && outstanding.empty()) {
                return;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
            ::poll(&connectionFd, 1, static_cast<int>(left.count()));
            collect();
        }
    };
    Clock::time_point next = Clock::now();
    while (!std::filesystem::exists(stopFile)) {
        pinger.send(static_cast<std::uint32_t>(++pings));
        outstanding[static_cast<std::uint32_t>(pings)] = Clock::now();
        next += interval;
        waitUntil(next, false);
    }
    // The last replies, or none if the window is stuck.
    waitUntil(Clock::now() + std::chrono::seconds(1), true);
    // A ping never answered counts as late, with the time it has waited.
    for (const auto& [serial, sent] : outstanding) {
        longest = std::max<std::chrono::duration<double, std::milli>>(longest, Clock::now() - sent);
        ++late;
    }
    std::printf("pings=%d answered=%d longest_ms=%.1f over_250ms=%d\n", pings, answered,
                longest.count(), late);
    xcb_disconnect(connection);
    return late == 0 && pings > 0 ? 0 : 1;
}
