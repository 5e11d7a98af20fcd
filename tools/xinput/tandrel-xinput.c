/* Input the way a person's mouse and keyboard deliver it: through the X
 * server (XTest), not from inside Wine. The end-to-end tests running under
 * Wine talk to this over a loopback socket, one line a command:
 *
 *   move X Y          pointer to root coordinates X, Y
 *   button N 1|0      press (1) or release (0) pointer button N
 *   key KEYSYM 1|0    press or release the key of a keysym name (Return, a)
 *   query             the pointer's place, button mask and the top-level X
 *                     window under it (0 for none)
 *   focus             the X window with the keyboard focus (0: none, 1:
 *                     the pointer's window), and its map state
 *   viewable W        whether X window W (decimal) is mapped and viewable:
 *                     "ok 1", or "ok 0" (also for a window that is gone)
 *   focusroot         gives the keyboard focus to the root window, as any
 *                     other X client (a window manager, a notice) may
 *   cursor            the pointer's image as the X server shows it: width,
 *                     height and hot spot (XFixes)
 *
 * Each command is answered "ok ..." once the X server has handled it (XSync),
 * or "err ..." with the reason.
 *
 *   tandrel-xinput PORT_FILE
 *
 * Listens on an ephemeral loopback port and writes it to PORT_FILE. Runs
 * until it is killed or the display goes. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static Display* dpy;

static int OnIoError(Display* d) {
    (void)d;
    exit(0); /* the display is gone: so is the test that used it */
}

static void Reply(FILE* out, const char* text) {
    fprintf(out, "%s\n", text);
    fflush(out);
}

static void Handle(char* line, FILE* out) {
    char verb[32] = {0}, arg[64] = {0};
    int a = 0, b = 0;
    unsigned long window = 0;
    char buf[128];
    if (sscanf(line, "%31s", verb) != 1) {
        Reply(out, "err empty");
        return;
    }
    if (strcmp(verb, "move") == 0 && sscanf(line, "%*s %d %d", &a, &b) == 2) {
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), a, b, CurrentTime);
        XSync(dpy, False);
        Reply(out, "ok");
    } else if (strcmp(verb, "button") == 0 && sscanf(line, "%*s %d %d", &a, &b) == 2) {
        if (a < 1 || a > 9) {
            Reply(out, "err button");
            return;
        }
        XTestFakeButtonEvent(dpy, (unsigned)a, b ? True : False, CurrentTime);
        XSync(dpy, False);
        Reply(out, "ok");
    } else if (strcmp(verb, "key") == 0 && sscanf(line, "%*s %63s %d", arg, &b) == 2) {
        const KeySym sym = XStringToKeysym(arg);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (!code) {
            snprintf(buf, sizeof buf, "err no key for %s", arg);
            Reply(out, buf);
            return;
        }
        XTestFakeKeyEvent(dpy, code, b ? True : False, CurrentTime);
        XSync(dpy, False);
        Reply(out, "ok");
    } else if (strcmp(verb, "query") == 0) {
        Window root, child;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy, &mask);
        snprintf(buf, sizeof buf, "ok %d %d %u %lu", rx, ry, mask, (unsigned long)child);
        Reply(out, buf);
    } else if (strcmp(verb, "focus") == 0) {
        Window w = None;
        int revert = 0;
        XGetInputFocus(dpy, &w, &revert);
        XWindowAttributes at;
        memset(&at, 0, sizeof at);
        if (w != None && w != PointerRoot)
            XGetWindowAttributes(dpy, w, &at);
        snprintf(buf, sizeof buf, "ok %lu %d", (unsigned long)w, at.map_state);
        Reply(out, buf);
    } else if (strcmp(verb, "viewable") == 0 && sscanf(line, "%*s %lu", &window) == 1) {
        XWindowAttributes at;
        memset(&at, 0, sizeof at);
        const Status known = XGetWindowAttributes(dpy, (Window)window, &at);
        snprintf(buf, sizeof buf, "ok %d", known && at.map_state == IsViewable ? 1 : 0);
        Reply(out, buf);
    } else if (strcmp(verb, "focusroot") == 0) {
        XSetInputFocus(dpy, DefaultRootWindow(dpy), RevertToPointerRoot, CurrentTime);
        XSync(dpy, False);
        Reply(out, "ok");
    } else if (strcmp(verb, "cursor") == 0) {
        XFixesCursorImage* image = XFixesGetCursorImage(dpy);
        if (!image) {
            Reply(out, "err no cursor image");
            return;
        }
        snprintf(buf, sizeof buf, "ok %d %d %d %d", image->width, image->height, image->xhot,
                 image->yhot);
        XFree(image);
        Reply(out, buf);
    } else {
        Reply(out, "err unknown command");
    }
}

/* A request about a window that is gone (BadWindow) is answered, not the
 * end of this server. */
static int OnError(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s PORT_FILE\n", argv[0]);
        return 2;
    }
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "tandrel-xinput: cannot open the display\n");
        return 3;
    }
    int ev, er, major, minor;
    if (!XTestQueryExtension(dpy, &ev, &er, &major, &minor)) {
        fprintf(stderr, "tandrel-xinput: the display has no XTest\n");
        return 3;
    }
    XSetIOErrorHandler(OnIoError);
    XSetErrorHandler(OnError);
    signal(SIGPIPE, SIG_IGN);

    const int srv = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (srv < 0 || bind(srv, (struct sockaddr*)&addr, sizeof addr) != 0 || listen(srv, 4) != 0 ||
        getsockname(srv, (struct sockaddr*)&addr, &len) != 0) {
        perror("tandrel-xinput");
        return 3;
    }
    /* Written whole under a temporary name, so a reader never sees half. */
    char tmp[4096];
    snprintf(tmp, sizeof tmp, "%s.tmp", argv[1]);
    FILE* pf = fopen(tmp, "w");
    if (!pf) {
        perror(tmp);
        return 3;
    }
    fprintf(pf, "%u\n", (unsigned)ntohs(addr.sin_port));
    fclose(pf);
    if (rename(tmp, argv[1]) != 0) {
        perror(argv[1]);
        return 3;
    }

    for (;;) {
        const int c = accept(srv, NULL, NULL);
        if (c < 0)
            continue;
        const int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        FILE* in = fdopen(c, "r");
        FILE* out = fdopen(dup(c), "w");
        char line[256];
        while (in && out && fgets(line, sizeof line, in))
            Handle(line, out);
        if (in)
            fclose(in);
        if (out)
            fclose(out);
    }
}
