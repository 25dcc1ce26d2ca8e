# Shell functions that run artwheel on a virtual X server of its own and work it with the
# keyboard as a user would; sourced by tools/screenshot/screenshot.sh and the end-to-end test.
# They need Xvfb and xdotool. Each waits for what it expects for at most
# session_patience seconds, so that a program that never shows it cannot hang the caller.

session_patience=30

source "$(dirname "${BASH_SOURCE[0]}")/private_home.sh"

# Starts Xvfb on a free display (1024 x 768) and exports DISPLAY, with a home of the
# session's own in the directory. Fails when no X server can be started.
# $1: a directory for the session's files.
start_x_server() {
    local work="$1" number
    use_private_home "$work"
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    x_server_pid=$!
    read -r -t "$session_patience" number <"$work/display" || return 1
    export DISPLAY=":$number"
}

# Ends what the session started, by the process ids it kept.
stop_session() {
    if [ -n "${artwheel_pid:-}" ]; then kill "$artwheel_pid" 2>/dev/null || true; fi
    if [ -n "${x_server_pid:-}" ]; then kill "$x_server_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
}

# Prints the id of the first visible window whose name matches the pattern, once it shows.
# A search fails with an X error when a window closes while it looks at it; it is repeated.
wait_for_window() {
    local deadline=$((SECONDS + session_patience)) found
    while ((SECONDS < deadline)); do
        found="$(timeout $((deadline - SECONDS + 1)) \
            xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1)" || true
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Starts artwheel with the directory as its current one and sets main_window to the id of
# its window once it shows; fails when it does not.
# $1: the artwheel executable, $2: the directory, $3: a file for what it prints.
start_artwheel() {
    (cd "$2" && exec env QT_QPA_PLATFORM=xcb "$1") >"$3" 2>&1 &
    artwheel_pid=$!
    main_window="$(wait_for_window '^ARTWHEEL')"
    [ -n "$main_window" ]
}

# Gives the window the keyboard and presses the keys in it.
press_in() {
    local window="$1"
    shift
    xdotool windowfocus --sync "$window"
    xdotool key "$@"
}

# Loads a library with F7: types its path into the file dialog and confirms it, then waits
# for the caption that names the library. $1: main window, $2: path, $3: the name shown.
load_library() {
    local dialog
    press_in "$1" F7
    dialog="$(wait_for_window '^Select/Enter Filename$')"
    [ -n "$dialog" ] || return 1
    enter_in_dialog "$dialog" "$2" || return 1
    [ -n "$(wait_for_window "^Now Clipping $3\$")" ]
}

# Types a path into a file dialog and confirms it. On a busy machine the keys can go astray
# while the dialog is still being given the keyboard, so a dialog that stands 10 s after its
# Return is typed into afresh, at most twice more. $1: the dialog, $2: the path.
enter_in_dialog() {
    local attempt deadline
    for attempt in 1 2 3; do
        xdotool windowfocus --sync "$1"
        xdotool key ctrl+a
        xdotool type --delay 5 "$2"
        xdotool key Return
        deadline=$((SECONDS + 10))
        while ((SECONDS < deadline)); do
            xdotool search --onlyvisible --name '^Select/Enter Filename$' 2>/dev/null |
                grep -qx "$1" || return 0
            sleep 0.1
        done
    done
    return 1
}
