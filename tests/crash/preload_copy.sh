# A copy of the kill preload library at a path the dynamic loader takes whole, for the kill
# tests to source: LD_PRELOAD is split at spaces and colons, which the build's folder (the
# checkout's) may hold.

# Copies the library into the test's temporary folder, or into a folder of its own under
# /tmp where that one's path would be split too, and sets preload to the copy and
# preload_folder to the folder, for the test to remove. $1: the library, $2: the test's folder.
copy_preload() {
    preload_folder="$2/preload"
    if [[ "$preload_folder" == *[[:space:]:]* ]]; then
        preload_folder="$(mktemp -d -p /tmp)"
    else
        mkdir "$preload_folder"
    fi
    preload="$preload_folder/kill_at_file_call.so"
    cp "$1" "$preload"
}
