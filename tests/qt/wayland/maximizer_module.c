/* A weston module for the Wayland test, with a keyboard of its own (the headless backend has
   no input): on SIGUSR1 it maximizes every window, as a compositor's own maximize does, on
   SIGWINCH it asks every window for another size, on SIGHUP it presses F6, on SIGRTMIN Enter
   and on SIGRTMIN + 1 Alt, and on SIGUSR2 it reports each window's id and size and the frames
   it has committed, so that the test can wait for the program's answer. Its lines go to
   standard output. */
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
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

/* The frames a window's surface has committed since the module first saw it: a client that
   answers what the compositor sent commits a frame. */
struct commit_count {
    struct wl_listener commit;
    struct wl_listener destroy;
    unsigned long count;
};

static void on_commit(struct wl_listener *listener, void *data) {
    (void)data;
    struct commit_count *counted = wl_container_of(listener, counted, commit);
    ++counted->count;
}

static void on_destroy(struct wl_listener *listener, void *data) {
    (void)data;
    struct commit_count *counted = wl_container_of(listener, counted, destroy);
    wl_list_remove(&counted->commit.link);
    wl_list_remove(&counted->destroy.link);
    free(counted);
}

static struct commit_count *commits_of(struct weston_surface *surface) {
    struct wl_listener *listener = wl_signal_get(&surface->commit_signal, on_commit);
    if (listener != NULL) {
        struct commit_count *counted = wl_container_of(listener, counted, commit);
        return counted;
    }
    struct commit_count *counted = calloc(1, sizeof *counted);
    if (counted == NULL) return NULL;
    counted->commit.notify = on_commit;
    counted->destroy.notify = on_destroy;
    wl_signal_add(&surface->commit_signal, &counted->commit);
    wl_signal_add(&surface->destroy_signal, &counted->destroy);
    return counted;
}

typedef void (*surface_action)(struct weston_desktop_surface *surface,
                               struct weston_compositor *compositor);

static void for_each_window(struct weston_compositor *compositor, surface_action action) {
    struct weston_view *view;
    wl_list_for_each(view, &compositor->view_list, link) {
        if (!weston_surface_is_desktop_surface(view->surface)) continue;
        commits_of(view->surface);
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
    const struct commit_count *counted =
        commits_of(weston_desktop_surface_get_surface(surface));
    printf("commits %s %lu\n", id != NULL ? id : "(none)", counted != NULL ? counted->count : 0);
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

/* A keyboard left without a window, as the shell leaves it once the window that had it
   closes, goes to the top window before a key, as a desktop gives it to the window below. */
static void focus_top_window(struct weston_compositor *compositor) {
    const struct weston_keyboard *keyboard = weston_seat_get_keyboard(&seat);
    if (keyboard == NULL || keyboard->focus != NULL) return;
    struct weston_view *view;
    wl_list_for_each(view, &compositor->view_list, link) {
        if (!weston_surface_is_desktop_surface(view->surface)) continue;
        weston_seat_set_keyboard_focus(&seat, view->surface);
        return;
    }
}

static int press(struct weston_compositor *compositor, uint32_t key) {
    focus_top_window(compositor);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    notify_key(&seat, &now, key, WL_KEYBOARD_KEY_STATE_PRESSED, STATE_UPDATE_AUTOMATIC);
    notify_key(&seat, &now, key, WL_KEYBOARD_KEY_STATE_RELEASED, STATE_UPDATE_AUTOMATIC);
    return done("pressed");
}

static int on_f6(int signal_number, void *data) {
    (void)signal_number;
    return press(data, KEY_F6);
}

static int on_enter(int signal_number, void *data) {
    (void)signal_number;
    return press(data, KEY_ENTER);
}

static int on_alt(int signal_number, void *data) {
    (void)signal_number;
    return press(data, KEY_LEFTALT);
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
