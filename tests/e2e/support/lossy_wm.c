// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

/* A window manager that loses the first request to map a window, as one busy
 * starting up may: it takes the screen, says so (_NET_SUPPORTING_WM_CHECK), lets
 * windows configure themselves as they ask, and maps a window only when it is
 * asked a second time. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

int main(void) {
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) return 1;
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(d, False);
  Window check = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
  Atom supporting = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(d, check, supporting, XA_WINDOW, 32, PropModeReplace, (unsigned char*)&check, 1);
  XChangeProperty(d, root, supporting, XA_WINDOW, 32, PropModeReplace, (unsigned char*)&check, 1);
  XFlush(d);
  int requests = 0;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapRequest) {
      if (requests++ > 0) XMapWindow(d, e.xmaprequest.window);
    } else if (e.type == ConfigureRequest) {
      XWindowChanges c;
      c.x = e.xconfigurerequest.x;
      c.y = e.xconfigurerequest.y;
      c.width = e.xconfigurerequest.width;
      c.height = e.xconfigurerequest.height;
      c.border_width = e.xconfigurerequest.border_width;
      c.sibling = e.xconfigurerequest.above;
      c.stack_mode = e.xconfigurerequest.detail;
      XConfigureWindow(d, e.xconfigurerequest.window, (unsigned)e.xconfigurerequest.value_mask, &c);
    }
    XFlush(d);
  }
}
