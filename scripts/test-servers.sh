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
