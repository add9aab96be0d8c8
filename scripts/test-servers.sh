# SPDX-FileCopyrightText: 2026 The Tavo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The servers of a test run, each private to it. Sourced by scripts/test; each start function
# exports what the tests need to reach its server and appends its PIDs to `pids`.

# Xvfb on a free display, with a small EWMH window manager.
start_display() {
  local dir=$1
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp -noreset \
    >"$dir/xvfb.log" 2>&1 &
  pids+=($!)
  local number=""
  read -r -t 10 number <&"$display_fd" || true
  exec {display_fd}<&-
  if [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  pids+=($!)
  # The window manager is ready once it has claimed the screen.
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  return 1
}

# A PulseAudio server with one null sink, never the machine's own sound server.
start_sound_server() {
  local dir=$1
  mkdir -p "$dir/pulse" "$dir/home"
  export XDG_RUNTIME_DIR="$dir"
  export PULSE_RUNTIME_PATH="$dir/pulse"
  export PULSE_STATE_PATH="$dir/pulse"
  export PULSE_SERVER="unix:$dir/pulse/native"
  # Kept off any session bus, where only one server may own the sound server's name.
  HOME="$dir/home" DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus" DISPLAY= pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes -L "module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1" \
    -L "module-null-sink sink_name=tavo_test" -L "module-always-sink" \
    >"$dir/pulse.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! pactl info >/dev/null 2>&1; then
    echo "PulseAudio did not start:" >&2
    cat "$dir/pulse.log" >&2
    return 1
  fi
  pactl set-default-sink tavo_test
  export TAVO_TEST_PULSE=1
}

# A D-Bus session bus of the run's own.
start_session_bus() {
  local dir=$1
  local info
  info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$dir/bus")
  export DBUS_SESSION_BUS_ADDRESS=$(echo "$info" | sed -n 1p)
  pids+=("$(echo "$info" | sed -n 2p)")
}

# The accessibility bus of the test session, as a desktop starts it for screen readers: the bus
# launcher on the run's session bus, its own bus in a folder of its own (a launcher that another
# session bus of the run starts for its programs names its socket the same, after the display, in
# the runtime folder it finds), and the registry of the programs on it. A program joins it only
# when accessibility is on (as the AT-SPI tests switch it on for themselves). Exports the bus's
# address under a TAVO_TEST_ name.
start_accessibility_bus() {
  local dir=$1
  local libexec=/usr/libexec
  mkdir -m 700 "$dir/accessibility"
  XDG_RUNTIME_DIR="$dir/accessibility" "$libexec/at-spi-bus-launcher" --launch-immediately \
    >"$dir/at-spi-bus.log" 2>&1 &
  local launcher=$!
  pids+=("$launcher")
  local address=""
  for _ in $(seq 50); do
    address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') && [ -n "$address" ] && break
    sleep 0.1
  done
  # The bus it runs goes with it, and goes first.
  local bus
  for bus in $(ps -o pid= --ppid "$launcher"); do pids=("$bus" "${pids[@]}"); done
  if [ -z "$address" ]; then
    echo "the accessibility bus did not start:" >&2
    cat "$dir/at-spi-bus.log" >&2
    return 1
  fi
  # Started here rather than by the bus, so that it is known and stopped with the rest.
  AT_SPI_BUS_ADDRESS="$address" "$libexec/at-spi2-registryd" >"$dir/at-spi-registry.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    dbus-send --bus="$address" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetNameOwner string:org.a11y.atspi.Registry >/dev/null 2>&1 && break
    sleep 0.1
  done
  export TAVO_TEST_ACCESSIBILITY_BUS="$address"
}

# A comma-decimal locale for the tests that check numbers do not follow the desktop's language,
# made in the run's folder, so that the machine's own locales stay as they are.
make_test_locale() {
  local dir=$1
  mkdir -p "$dir/locale"
  localedef -i de_DE -f UTF-8 "$dir/locale/de_DE.UTF-8" >"$dir/localedef.log" 2>&1 || true
  if [ ! -e "$dir/locale/de_DE.UTF-8/LC_NUMERIC" ]; then
    echo "the de_DE.UTF-8 locale could not be made:" >&2
    cat "$dir/localedef.log" >&2
    return 1
  fi
  export TAVO_TEST_LOCPATH="$dir/locale"
}

# A headless sway for the Wayland tests, with XWayland. sway refuses to run as root: then it runs
# as nobody, in a folder of its own outside the run's private one. Its XWayland takes the first
# free display number after the test display, which already holds its own. Exports the IPC
# socket, the Wayland socket by its full path and the XWayland display under TAVO_TEST_ names,
# so that no other test finds a Wayland session in its environment. Where sway cannot start, the
# sway tests say so and skip.
start_sway() {
  local dir=$1
  command -v sway >/dev/null || return 0
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chown 65534:65534 "$dir"
  fi
  mkdir -p -m 700 "$dir/run" "$dir/home"
  [ "$(id -u)" -eq 0 ] && chown 65534:65534 "$dir/run" "$dir/home"
  printf 'xwayland enable\n' >"$dir/config"
  chmod 644 "$dir/config"
  (cd "$dir" && exec "${as[@]}" env -i PATH=/usr/bin:/bin HOME="$dir/home" \
    XDG_RUNTIME_DIR="$dir/run" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$dir/config" >"$dir/sway.log" 2>&1) &
  pids+=($!)
  local socket=""
  for _ in $(seq 50); do
    socket=$(compgen -G "$dir/run/sway-ipc.*.sock" | head -n 1 || true)
    [ -n "$socket" ] && [ -S "$dir/run/wayland-1" ] && break
    sleep 0.1
  done
  if [ -z "$socket" ] || ! swaymsg -s "$socket" -t get_version >/dev/null 2>&1; then
    echo "sway did not start; the sway tests will skip:" >&2
    tail -n 5 "$dir/sway.log" >&2
    return 0
  fi
  # The display sway gives the programs it starts; the tests' own user may use it too. (sway
  # would split a command line at a semicolon.)
  swaymsg -s "$socket" exec "xhost +si:localuser:$(id -un) >/dev/null 2>&1 || true &&" \
    "printf %s \"\$DISPLAY\" >$dir/run/display" >/dev/null
  for _ in $(seq 50); do
    [ -s "$dir/run/display" ] && break
    sleep 0.1
  done
  export TAVO_TEST_SWAYSOCK="$socket"
  export TAVO_TEST_WAYLAND_DISPLAY="$dir/run/wayland-1"
  export TAVO_TEST_XWAYLAND_DISPLAY=$(cat "$dir/run/display" 2>/dev/null)
}

# A headless KWin for the KDE tests, with XWayland and a session bus of its own, where its
# scripting lives. It runs as the tests' own user: it grants fake input only to a program whose
# executable it can read through /proc, matched to an installed desktop file that asks for it,
# which is made here for each test program named after the folder. The installed program
# carries a capability that a container may forbid to exec; a copy without it runs the same.
# Exports the bus, the Wayland socket by its full path and the XWayland display under TAVO_TEST_
# names. Where KWin cannot start, the KWin tests say so and skip.
start_kwin() {
  local dir=$1
  shift
  command -v kwin_wayland >/dev/null || return 0
  mkdir -p -m 700 "$dir/run" "$dir/home/.config" "$dir/share/applications"
  cp "$(command -v kwin_wayland)" "$dir/kwin_wayland"
  # A German keyboard: its AltGr characters, and the keys all layouts share, are what the tests type.
  printf '[Layout]\nLayoutList=de\nUse=true\n' >"$dir/home/.config/kxkbrc"
  local program
  for program in "$@"; do
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nNoDisplay=true\n%s\n' \
      "$(basename "$program")" "$program" \
      'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,org_kde_kwin_keystate' \
      >"$dir/share/applications/$(basename "$program").desktop"
  done
  # KWin starts it once XWayland is up, with the display in its environment.
  printf '#!/bin/sh\nprintf %%s "$DISPLAY" >%s/display\n' "$dir" >"$dir/tell-display"
  chmod 755 "$dir/tell-display"
  local info
  info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$dir/bus")
  local bus
  bus=$(echo "$info" | sed -n 1p)
  pids+=("$(echo "$info" | sed -n 2p)")
  (cd "$dir" && exec env -i PATH=/usr/bin:/bin HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" \
    XDG_DATA_DIRS="$dir/share:/usr/share" DBUS_SESSION_BUS_ADDRESS="$bus" \
    "$dir/kwin_wayland" --virtual --xwayland --no-lockscreen --no-global-shortcuts \
    --no-kactivities --socket wayland-kwin --width 1024 --height 768 \
    "$dir/tell-display" >"$dir/kwin.log" 2>&1) &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$dir/display" ] || ! DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session \
    --print-reply --dest=org.kde.KWin /Scripting org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; then
    echo "KWin did not start; the KWin tests will skip:" >&2
    tail -n 5 "$dir/kwin.log" >&2
    return 0
  fi
  export TAVO_TEST_KWIN_BUS="$bus"
  export TAVO_TEST_KWIN_WAYLAND_DISPLAY="$dir/run/wayland-kwin"
  export TAVO_TEST_KWIN_XWAYLAND_DISPLAY=$(cat "$dir/display")
}

# A headless GNOME Shell for the GNOME tests, with XWayland, a session bus of its own and a
# private system bus (without one it stops at its login manager). Tavo's extension is copied from
# the build folder into the shell's data folder, serving the test programs named, and switched on
# in the shell's settings (a key file in its own home) before it starts. Exports the bus, the
# Wayland socket by its full path, the XWayland display and its authority file under TAVO_TEST_
# names. Where the shell cannot start, the GNOME tests say so and skip.
start_gnome_shell() {
  local dir=$1 extension=$2
  shift 2
  command -v gnome-shell >/dev/null || return 0
  local uuid
  uuid=$(basename "$extension")
  mkdir -p -m 700 "$dir/run" "$dir/home/.config/glib-2.0/settings" \
    "$dir/share/gnome-shell/extensions"
  cp -r "$extension" "$dir/share/gnome-shell/extensions/"
  local schemas="$dir/share/gnome-shell/extensions/$uuid/schemas" program list=""
  for program in "$@"; do list+="'$program', "; done
  printf '[org.gnome.shell.extensions.tavo-keys]\nallowed-programs=[%s]\n' "${list%, }" \
    >"$schemas/tests.gschema.override"
  # Compiled again with the override, over the build folder's own.
  glib-compile-schemas --strict "$schemas" >"$dir/schemas.log" 2>&1 || {
    echo "the extension's settings did not compile; the GNOME tests will skip:" >&2
    cat "$dir/schemas.log" >&2
    return 0
  }
  printf "[org/gnome/shell]\nenabled-extensions=['%s']\n" "$uuid" \
    >"$dir/home/.config/glib-2.0/settings/keyfile"
  local info bus system
  info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$dir/bus")
  bus=$(echo "$info" | sed -n 1p)
  pids+=("$(echo "$info" | sed -n 2p)")
  info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
    --address="unix:path=$dir/system-bus")
  system=$(echo "$info" | sed -n 1p)
  pids+=("$(echo "$info" | sed -n 2p)")
  (cd "$dir" && exec env -i PATH=/usr/bin:/bin HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" \
    XDG_DATA_DIRS="$dir/share:/usr/share" DBUS_SESSION_BUS_ADDRESS="$bus" \
    DBUS_SYSTEM_BUS_ADDRESS="$system" GSETTINGS_BACKEND=keyfile \
    gnome-shell --headless --wayland --virtual-monitor 1280x1024 >"$dir/gnome-shell.log" 2>&1) &
  local shell=$!
  pids+=("$shell")
  local xwayland=""
  for _ in $(seq 100); do
    xwayland=$(pgrep -P "$shell" -x Xwayland || true)
    [ -n "$xwayland" ] && DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply \
      --dest=org.gnome.Shell /org/tavo/Keys org.freedesktop.DBus.Introspectable.Introspect \
      2>/dev/null | grep -q org.tavo.Keys && break
    xwayland=""
    sleep 0.1
  done
  if [ -z "$xwayland" ]; then
    echo "GNOME Shell did not start with the extension; the GNOME tests will skip:" >&2
    tail -n 5 "$dir/gnome-shell.log" >&2
    return 0
  fi
  # Xwayland :1 -rootless ... -auth FILE ...
  local arguments
  mapfile -d '' arguments <"/proc/$xwayland/cmdline"
  local i
  for ((i = 0; i < ${#arguments[@]}; ++i)); do
    case "${arguments[$i]}" in
      :*) export TAVO_TEST_GNOME_XWAYLAND_DISPLAY="${arguments[$i]}" ;;
      -auth) export TAVO_TEST_GNOME_XAUTHORITY="${arguments[$((i + 1))]}" ;;
    esac
  done
  # The shell starts in its overview, which keeps the keyboard from the windows of the tests; it
  # goes once the shell's start-up animation has ended.
  local shown=""
  for _ in $(seq 50); do
    DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply --dest=org.gnome.Shell \
      /org/gnome/Shell org.freedesktop.DBus.Properties.Set string:org.gnome.Shell \
      string:OverviewActive variant:boolean:false >/dev/null 2>&1
    sleep 0.2
    shown=$(DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply \
      --dest=org.gnome.Shell /org/gnome/Shell org.freedesktop.DBus.Properties.Get \
      string:org.gnome.Shell string:OverviewActive 2>/dev/null | grep -o 'boolean [a-z]*')
    [ "$shown" = "boolean false" ] && break
  done
  export TAVO_TEST_GNOME_BUS="$bus"
  export TAVO_TEST_GNOME_WAYLAND_DISPLAY="$dir/run/wayland-0"
}
