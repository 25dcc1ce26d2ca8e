/* A weston module for the Wayland test, with a keyboard of its own (the headless backend has
   no input): on SIGUSR1 it maximizes every window, as a compositor's own maximize does, on
   SIGWINCH it asks every window for another size, on SIGHUP it presses F6, on SIGRTMIN Enter
   and on SIGRTMIN + 1 Alt, and on SIGUSR2 it reports each window's id and size. Its lines go
   to standard output. */
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include <wayland-server-core.h>

#define KEY_ENTER 28 /* Linux input key codes */
#define KEY_LEFTALT 56
#define KEY_F6 64
#define REQUESTED_WIDTH 800
#define REQUESTED_HEIGHT 600

int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]);

/* libweston's own, which it declares only for its backends. */
struct xkb_keymap;
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor,
                      const char *name);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update);

static struct weston_seat seat;

typedef void (*surface_action)(struct weston_desktop_surface *surface,
                               struct weston_compositor *compositor);

static void for_each_window(struct weston_compositor *compositor, surface_action action) {
    struct weston_view *view;
    wl_list_for_each(view, &compositor->view_list, link) {
        if (!weston_surface_is_desktop_surface(view->surface)) continue;
        action(weston_surface_get_desktop_surface(view->surface), compositor);
    }
}

static void report(struct weston_desktop_surface *surface,
                   struct weston_compositor *compositor) {
    (void)compositor;
    const char *id = weston_desktop_surface_get_app_id(surface);
    struct weston_geometry geometry = weston_desktop_surface_get_geometry(surface);
    printf("window %s %dx%d%s\n", id != NULL ? id : "(none)", geometry.width, geometry.height,
           weston_desktop_surface_get_maximized(surface) ? " maximized" : "");
}

/* The configure that follows asks for the whole output, as a maximize must. */
static void maximize(struct weston_desktop_surface *surface,
                     struct weston_compositor *compositor) {
    struct weston_output *output =
        wl_container_of(compositor->output_list.next, output, link);
    weston_desktop_surface_set_maximized(surface, true);
    weston_desktop_surface_set_size(surface, output->width, output->height);
}

static void ask_for_size(struct weston_desktop_surface *surface,
                         struct weston_compositor *compositor) {
    (void)compositor;
    weston_desktop_surface_set_size(surface, REQUESTED_WIDTH, REQUESTED_HEIGHT);
}

static int done(const char *what) {
    printf("%s\n", what);
    fflush(stdout);
    return 0;
}

static int on_maximize(int signal_number, void *data) {
    (void)signal_number;
    for_each_window(data, maximize);
    return done("maximized");
}

static int on_resize(int signal_number, void *data) {
    (void)signal_number;
    for_each_window(data, ask_for_size);
    return done("resized");
}

static int on_report(int signal_number, void *data) {
    (void)signal_number;
    for_each_window(data, report);
    return done("reported");
}

static int press(uint32_t key) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    notify_key(&seat, &now, key, WL_KEYBOARD_KEY_STATE_PRESSED, STATE_UPDATE_AUTOMATIC);
    notify_key(&seat, &now, key, WL_KEYBOARD_KEY_STATE_RELEASED, STATE_UPDATE_AUTOMATIC);
    return done("pressed");
}

static int on_f6(int signal_number, void *data) {
    (void)signal_number;
    (void)data;
    return press(KEY_F6);
}

static int on_enter(int signal_number, void *data) {
    (void)signal_number;
    (void)data;
    return press(KEY_ENTER);
}

static int on_alt(int signal_number, void *data) {
    (void)signal_number;
    (void)data;
    return press(KEY_LEFTALT);
}

int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]) {
    (void)argc;
    (void)argv;
    weston_seat_init(&seat, compositor, "test");
    if (weston_seat_init_keyboard(&seat, NULL) < 0) return -1;
    struct wl_event_loop *loop = wl_display_get_event_loop(compositor->wl_display);
    const struct {
        int number;
        wl_event_loop_signal_func_t handler;
    } signals[] = {{SIGUSR1, on_maximize}, {SIGWINCH, on_resize}, {SIGHUP, on_f6},
                   {SIGRTMIN, on_enter},     {SIGRTMIN + 1, on_alt}, {SIGUSR2, on_report}};
    for (size_t i = 0; i < sizeof signals / sizeof signals[0]; ++i) {
        if (wl_event_loop_add_signal(loop, signals[i].number, signals[i].handler, compositor) ==
            NULL) {
            return -1;
        }
    }
    return 0;
}
