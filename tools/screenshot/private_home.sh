# A home of the session's own for artwheel and the tools it runs beside: no setting, font,
# cache or desktop session of the user who runs it reaches them (QtProject.conf, ~/.fonts,
# the session bus), and they leave nothing in the user's home. Sourced by the X session
# helpers and by the tests that start a desktop of their own.

# Makes the home in the folder and points the environment at it. $1: the session's folder.
use_private_home() {
    local home="$1/home"
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/state" "$home/system-config"
    mkdir -m 700 -p "$home/runtime"
    export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" \
        XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_DIRS="$home/system-config"
    # What a desktop session or the user's shell may have set for every program.
    unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP \
        DESKTOP_SESSION QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR \
        QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING \
        QT_FONT_DPI QT_IM_MODULE XMODIFIERS
}
