/*
 * Sends one window state request over an X connection of its own and closes it before returning.
 * The atoms are looked up by name first, then the message goes to the root window and a reply is
 * awaited. Without CALVIAN_HAVE_XCB the same function simply answers false, so callers build
 * either way.
 */
#include "desktop_requests.h"

#ifdef CALVIAN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace calvian::test {

#ifdef CALVIAN_HAVE_XCB
namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
  // The 0 asks the server to create the atom if it does not exist yet, so XCB_ATOM_NONE here comes
  // from a failed reply.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  // xcb allocates replies with malloc, hence std::free as the deleter.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

bool askDesktopToMaximise(unsigned long window, bool maximised) {
  int screenNumber = 0;
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(
      xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
  // xcb_connect gives back an object even on failure, so the error is asked for, and the object is
  // still disconnected.
  if (xcb_connection_has_error(c.get())) return false;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
  // Steps to the screen that the display name selected; running out of screens ends in false
  // below.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return false;
  const xcb_atom_t state = atomNamed(c.get(), "_NET_WM_STATE");
  const xcb_atom_t vertical = atomNamed(c.get(), "_NET_WM_STATE_MAXIMIZED_VERT");
  const xcb_atom_t horizontal = atomNamed(c.get(), "_NET_WM_STATE_MAXIMIZED_HORZ");
  if (state == XCB_ATOM_NONE || vertical == XCB_ATOM_NONE || horizontal == XCB_ATOM_NONE)
    return false;
  // The event is sent as 32 bytes, whatever the structure's own size.
  char bytes[32] = {};
  auto* message = reinterpret_cast<xcb_client_message_event_t*>(bytes);
  message->response_type = XCB_CLIENT_MESSAGE;
  message->format = 32;
  message->window = static_cast<xcb_window_t>(window);
  message->type = state;
  message->data.data32[0] = maximised ? 1 : 0;  // add, or remove
  message->data.data32[1] = horizontal;
  message->data.data32[2] = vertical;
  message->data.data32[3] = 2;  // from the user's own action, not from the program
  // Window managers listen on the root window with these two masks, so the message goes there and
  // names its target in the window field.
  xcb_send_event(c.get(), 0, screens.data->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, bytes);
  // A round trip: the server has handled the request before the connection closes.
  std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> handled(
      xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr), &std::free);
  // True means the server answered, not that the window has changed.
  return handled != nullptr;
}
#else
bool askDesktopToMaximise(unsigned long, bool) {
  return false;
}
#endif

}  // namespace calvian::test
